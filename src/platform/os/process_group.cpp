#include "platform/os/process_group.h"

#include <unistd.h>

#include <csignal>

#include "platform/os/error.h"

namespace zq {

ProcessGroup::ProcessGroup(const QString& program, const QStringList& arguments) {
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier([] { setpgid(0, 0); });
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        throw Error(ErrorKind::Outside, ErrorNumber::OutsideProgram,
                    QString("Could not start %1: %2").arg(program, process.errorString()), program);
    }
}

ProcessGroup::~ProcessGroup() {
    if (const auto leader = static_cast<pid_t>(process.processId()); leader > 0) {
        kill(-leader, SIGKILL);
        process.waitForFinished();
    }
}

bool ProcessGroup::WaitForEnd(int milliseconds) {
    return process.state() == QProcess::NotRunning || process.waitForFinished(milliseconds);
}

}  // namespace zq
