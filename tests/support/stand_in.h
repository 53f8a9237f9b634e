#pragma once

#include <QProcess>

#include "framework/app_misc.h"
#include "platform/tables/container.h"
#include "support/testing.h"
#include "tariff/keys.h"

namespace zq {

/// Runs one command of the stand-in on a data folder, which is given the sample data when it is new.
/// Returns what it printed; the test fails when the command does.
QString RunStandIn(const QString& dataFolder, const QStringList& arguments);

/// The stand-in for ZEMB's server, with the sample data, on free loopback ports for as long as it lives.
/// It also takes filings of companies that it does not know. See docs/stand-in.md.
class StandIn {
public:
    /// `options` are those of its `serve` command, such as "--accept".
    explicit StandIn(const QStringList& options = {});
    ~StandIn() { Stop(); }

    /// Enters the server's address and FTP port in a desktop's settings.
    void Connect(const AppMisc& app) const;
    /// From now on the server is down.
    void Stop();

    QString Run(const QStringList& arguments) const { return RunStandIn(data.Path(), arguments); }
    /// Gives a filing one of the decisions "accept", "conditionally-accept", "suspend", "reject" and
    /// "withdraw". With section numbers it decides only those, and the filing stays pending.
    void Decide(const QString& decision, FilingKey filing, const QStringList& sections = {}) const;

    /// A path on the FTP server, such as "ZQuploads" or "ZQMISCDATA/x.zip", as a local one.
    [[nodiscard]] QString FtpPath(const QString& path) const { return data.Path("ftp/" + path); }
    /// What the server holds, uploads included, in the tables of the shared database.
    [[nodiscard]] Container Register(Clock& clock) const;
    /// A line for each command and each FTP transfer.
    [[nodiscard]] QString Log() const;

    int httpPort = 0;
    int ftpPort = 0;

private:
    ScratchFolder data;
    QProcess process;
};

/// Makes a process that a test starts end with the test program, even when that crashes.
void TieToTestProgram(QProcess& process);

}  // namespace zq
