#pragma once

#include <functional>

namespace zq {

/// Whether the tests that repeat something at random are to play their long round.
[[nodiscard]] bool IsLongRound();

/// A copy of the test's process that does one piece of work. No database may be open when it is made, since
/// SQLite's handles do not survive that. It is killed with this object.
class ChildProcess {
public:
    explicit ChildProcess(const std::function<void()>& work);
    ~ChildProcess() { Kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Waits for its end. False when the work threw, or failed an expectation.
    [[nodiscard]] bool Succeeded();
    /// Ends it at once, as a crash would.
    void Kill();

private:
    int id;
};

}  // namespace zq
