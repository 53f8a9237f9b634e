#pragma once

#include <QProcess>

namespace zq {

/// A running program that ends with this object, together with whatever programs it has started.
class ProcessGroup {
public:
    /// Throws when the program cannot be started. What it prints is dropped.
    ProcessGroup(const QString& program, const QStringList& arguments);
    ~ProcessGroup();

    /// False when it is still running after that time.
    [[nodiscard]] bool WaitForEnd(int milliseconds);

private:
    QProcess process;
};

}  // namespace zq
