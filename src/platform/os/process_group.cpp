/*
 * Runs a program as the leader of a process group of its own, without input or visible output and
 * under optional limits. The constructor returns once the program has started, and the destructor
 * kills the group if its leader still runs.
 */
#include "platform/os/process_group.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "platform/os/error.h"

namespace zq {

ProcessGroup::ProcessGroup(const QString& program, const QStringList& arguments, ProcessLimits limits,
                           const QString& temporaryFolder) {
    if (!temporaryFolder.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", temporaryFolder);
        process.setProcessEnvironment(environment);
    }
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // This runs in the child before the program is loaded, so it may make only plain system calls.
    // The new group takes the child's own process number, on which the destructor's kill relies.
    process.setChildProcessModifier([limits] {
        setpgid(0, 0);
        // A file or a time past its limit ends the program, a file cut there.
        for (const auto& [resource, value] :
             {std::pair{RLIMIT_AS, limits.memoryBytes}, std::pair{RLIMIT_FSIZE, limits.fileBytes},
              std::pair{RLIMIT_CPU, limits.cpuSeconds}}) {
            // Zero leaves the inherited limit as it is.
            if (value > 0) {
                const rlimit limit{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
                setrlimit(resource, &limit);
            }
        }
    });
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        throw Error(ErrorKind::Outside, ErrorNumber::OutsideProgram,
                    QString("Could not start %1: %2").arg(program, process.errorString()), program);
    }
}

ProcessGroup::~ProcessGroup() {
    // The number is 0 once the program has ended, and a kill of 0 would strike the caller's own
    // group.
    if (const auto leader = static_cast<pid_t>(process.processId()); leader > 0) {
        kill(-leader, SIGKILL);
        process.waitForFinished();
    }
}

bool ProcessGroup::Succeeded() const {
    return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool ProcessGroup::WaitForEnd(int milliseconds) {
    // The state is asked first because waitForFinished gives false for a process that has already
    // ended.
    return process.state() == QProcess::NotRunning || process.waitForFinished(milliseconds);
}

}  // namespace zq
