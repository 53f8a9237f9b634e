/*
 * Runs a Python program as a child process, either once for a single command or as a server that
 * lives as long as its object. Server and commands get the same data folder and the same fixed
 * time, so Run and Decide work on the data that the server was started with. The constructor
 * returns once the server has printed its ports, which Connect then writes into a desktop's
 * settings.
 */
#include "support/stand_in.h"

#include <sys/prctl.h>

#include <csignal>

#include "framework/installation.h"
#include "framework/tags.h"
#include "platform/os/files.h"
#include "support/project_paths.h"

namespace zq {
namespace {

/// The system's own, which has the Debian packages.
constexpr auto kPython = "/usr/bin/python3";

// Its clock stands where every test's clock starts, so that no answer is dated after a desktop's today.
QStringList CommandLine(const QString& dataFolder, const QStringList& arguments) {
    // A fresh FakeClock gives 2026-03-09T14:05:00, wherever a test has moved its own clock.
    const QString time = FakeClock().Now().toString(Qt::ISODate);
    return QStringList{SourcePath("standin"), "--data", dataFolder, "--time", time} + arguments;
}

}  // namespace

QString RunStandIn(const QString& dataFolder, const QStringList& arguments) {
    return RunTool(kPython, CommandLine(dataFolder, arguments));
}

StandIn::StandIn(const QStringList& options) {
    const QStringList serve{"serve", "--http-port", "0", "--ftp-port", "0"};
    // This has to come before start(), because the modifier runs in the child while it is being
    // started.
    TieToTestProgram(process);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(kPython, CommandLine(data.Path(), serve + options));
    // The wait has no time limit, but it also returns false when the process ends or cannot start,
    // which leaves the loop without a line.
    while (!process.canReadLine() && process.waitForReadyRead(-1)) {
    }
    const QByteArrayList words = process.readLine().trimmed().split(' ');
    // The ports are the second and fourth words of the line. A missing word reads as 0, so a
    // server that printed nothing fails the expectation below.
    httpPort = words.value(1).toInt();
    ftpPort = words.value(3).toInt();
    EXPECT_NE(ftpPort, 0) << "the stand-in did not start";
}

void StandIn::Connect(const AppMisc& app) const {
    const QString address = QString("127.0.0.1:%1").arg(httpPort);
    app.SetInfo("ZEMB SERVER", address);
    PutFileTagVal("SERVER ADDRESS", address, app.Path(Installation::kFile));
    PutFileTagVal("FTP PORT", QString::number(ftpPort), app.Path(Installation::kFile));
}

void StandIn::Stop() {
    process.kill();
    // Returns at once when the process has already ended, so the destructor may follow an explicit
    // Stop.
    process.waitForFinished(-1);
}

void StandIn::Decide(const QString& decision, FilingKey filing, const QStringList& sections) const {
    QStringList arguments{decision, QString::number(filing.tariff.respondent_id),
                          QString::number(filing.tariff.tariff_id), QString::number(filing.revision_id)};
    // The option is repeated for each section: "1.1" and "1.2" become --section 1.1 --section 1.2.
    for (const QString& section : sections) {
        arguments << "--section" << section;
    }
    Run(arguments);
}

Container StandIn::Register(Clock& clock) const {
    return Container::OpenPackage(data.Path("register.db"), clock);
}

QString StandIn::Log() const {
    return QString::fromUtf8(ReadFile(data.Path("server.log")));
}

void TieToTestProgram(QProcess& process) {
    // Runs in the child between fork and exec, and the setting survives the exec. Linux sends the
    // signal when the thread that started the process ends, so start it from one that lasts as
    // long as the process is needed.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

}  // namespace zq
