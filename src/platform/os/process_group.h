#pragma once

#include <QProcess>

namespace zq {

/// What a program that reads hostile input may take of this machine. Zero is no limit.
struct ProcessLimits {
    qint64 memoryBytes = 0;  ///< Its address space, so that it cannot starve the user's own programs.
    qint64 fileBytes = 0;    ///< Each file that it writes.
    qint64 cpuSeconds = 0;   ///< So that it ends even when nobody is left to end it.
};

/// A running program that ends with this object, together with whatever programs it has started.
class ProcessGroup {
public:
    /// Throws when the program cannot be started. What it prints is dropped. Its temporary files go into
    /// `temporaryFolder`, when one is given.
    ProcessGroup(const QString& program, const QStringList& arguments, ProcessLimits limits = {},
                 const QString& temporaryFolder = {});
    ~ProcessGroup();

    /// False when it is still running after that time.
    [[nodiscard]] bool WaitForEnd(int milliseconds);
    /// Whether it has ended by itself and said that it did its work.
    [[nodiscard]] bool Succeeded() const;

private:
    QProcess process;
};

}  // namespace zq
