#pragma once

#include <QString>

namespace zq {

/// Locks on byte ranges of a file. They belong to this object, not to its process, and die with either.
class ByteLocks {
public:
    enum class Mode { Shared, Exclusive };

    /// Opens the file, creating it when missing. Throws when that fails.
    explicit ByteLocks(const QString& path);
    ~ByteLocks();
    ByteLocks(const ByteLocks&) = delete;
    ByteLocks& operator=(const ByteLocks&) = delete;

    /// False, at once, when another holder is in the way. Replaces this holder's own locks in the range.
    [[nodiscard]] bool TryLock(qint64 start, qint64 length, Mode mode);
    void Unlock(qint64 start, qint64 length) noexcept;

private:
    QString path;
    int descriptor;
};

}  // namespace zq
