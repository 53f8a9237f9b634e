#pragma once

#include <QDateTime>

#include <chrono>

namespace zq {

/// The source of the time and of every wait.
class Clock {
public:
    virtual ~Clock() = default;

    /// Local time in whole seconds, which is all that the tables keep.
    [[nodiscard]] virtual QDateTime Now() const = 0;
    /// To the millisecond, as the times of files are.
    [[nodiscard]] virtual QDateTime Exact() const = 0;
    /// Blocks without handling events.
    virtual void Wait(std::chrono::milliseconds time) = 0;

    [[nodiscard]] QDate Today() const { return Now().date(); }
};

class SystemClock final : public Clock {
public:
    [[nodiscard]] QDateTime Now() const override;
    [[nodiscard]] QDateTime Exact() const override;
    void Wait(std::chrono::milliseconds time) override;
};

}  // namespace zq
