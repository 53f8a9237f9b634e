/*
 * Decides whether a launch is admitted, opens the database for the run, and finishes up at exit,
 * logging the milestones in between. A staged starter links both ends of a run: AdmitStart accepts
 * its presence, and RunExitSteps installs and removes it. Failures while the starter is installed
 * or the version table is read go to the log and do not stop the program.
 */
#include "maintenance/program_run.h"

#include "framework/date_text.h"
#include "framework/start_checks.h"
#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/signatures.h"
#include "platform/tables/free_table.h"
#include "tariff/desktop_checks.h"

namespace zq {
namespace {

const Message kInvalidStart{"Invalid Program Start",
                            "   The application was not invoked in the proper sequence. The\n"
                            "startup application (ZQstart.exe) must be invoked to run the\n"
                            "system. The system will now exit. Please run the startup program.",
                            Icon::Stop};

const Message kUnavailable{"System Shutdown",
                           "The ZEMBTARIFF database is currently unavailable. Database maintenance \n"
                           "is probably being performed. Please retry the system in a few minutes.\n",
                           Icon::Information};

const Message kNoLocation{"System Shutdown",
                          "The ZEMBTARIFF database location has not been set.\n"
                          "The application cannot execute until the ZEMBTARIFF.\n"
                          "database has been located.",
                          Icon::Information};

void LogMilestone(const AppMisc& app, const QString& text) {
    app.AppendToLog("\r\n\r\n" + DateTimeText(app.clock.Now()) + " - " + text + "\r\n");
}

// AdmitStart and InstallStagedStarter both take the path from here, so that they look for the same
// file.
QString StagedStarter(const AppMisc& app) {
    return PathIn(app.Path(AppMisc::kStagingFolder), AppMisc::kStarter);
}

// Does nothing when no starter is staged. An Error from InstallFile skips the remove that follows
// it, so the staged file is still there for the next exit to try again.
void InstallStagedStarter(const AppMisc& app) {
    const QString staged = StagedStarter(app);
    if (!QFile::exists(staged)) {
        return;
    }
    CatchOutside(
        [&] {
            InstallFile(staged, app.Path(AppMisc::kStarter));
            QFile::remove(staged);
            // Its signature goes along, so that the next update of the starter knows which one is installed.
            if (const QString signature = staged + kSignatureSuffix; QFile::exists(signature)) {
                InstallFile(signature, app.Path(QString(AppMisc::kStarter) + kSignatureSuffix));
                QFile::remove(signature);
            }
            LogMilestone(app, "Copied an updated ZQSTART.EXE into the app directory");
        },
        [&](const Error&) { LogMilestone(app, "Could not copy the startup exe for some reason"); });
}

}  // namespace

// Either sign is enough: the staged starter is looked for only when SeqFileCheck says no.
bool AdmitStart(const AppMisc& app) {
    LogMilestone(app, app.cAppCaption);
    if (SeqFileCheck(app) || QFile::exists(StagedStarter(app))) {
        return true;
    }
    app.prompter.Tell(kInvalidStart);
    return false;
}

// The table is read before the first line is logged, so the frame of rules is written whole even
// when the reading fails.
void DumpVersions(const AppMisc& app) {
    const QString path = app.Path("ZQsubver.dbf");
    if (!QFile::exists(path)) {
        return;
    }
    QString lines;
    CatchOutside(
        [&] {
            for (const Record& row : FreeTable::Open(path).Records()) {
                // The name is padded to 32 characters and the number to 11, so the numbers end at
                // column 43. A longer name is not cut; it pushes its number to the right.
                lines += LogText(row["FILENAME"].ToText()).leftJustified(32) +
                         LogText(row["update_num"].ToText()).rightJustified(11) + "\r\n";
            }
        },
        [&](const Error& error) { lines = LogText(error.Text()); });
    const QString rule(45, '=');
    app.Write2Log(rule);
    app.Write2Log("ZQsubver.DBF contents ");
    app.Write2Log(QString(40, '-'));
    app.AppendToLog(lines + "\r\n");
    app.Write2Log(rule);
    app.AppendToLog("\r\n\r\n");
}

bool OpenForRun(Desktop& desktop, const BackupOffer& offerBackup) {
    if (CheckFullRights(desktop.app.cStartDir)) {
        // Called for its effect alone, and only with full rights in the start folder.
        std::ignore = desktop.app.Folder("temp");
    }
    switch (INITOPEN(desktop, offerBackup)) {
        case OpenStatus::Open:
        // An unreadable database still counts as a start and takes the same path as an open one.
        case OpenStatus::Unreadable:
            TablesOK2Open(desktop);
            return true;
        case OpenStatus::Busy:
            desktop.prompter.Tell(kUnavailable);
            break;
        case OpenStatus::NoFolder:
            desktop.prompter.Tell(kNoLocation);
            break;
        // These three end the run without a message from here.
        case OpenStatus::UpgradeRefused:
        case OpenStatus::NoRights:
        case OpenStatus::Tampered:
            break;
    }
    return false;
}

// InstallStagedStarter handles an Error itself, so the exit is logged and the files are erased
// after a failed install too.
void RunExitSteps(const AppMisc& app) {
    InstallStagedStarter(app);
    LogMilestone(app, "Exiting ZEMBTARIFF.EXE");
    EraseFiles(app.cStartDir, "curSrvFiles.*");
}

std::vector<ReleaseNote> ReleaseNotes(const AppMisc& app) {
    try {
        return FreeTable::Open(app.Path(kReleaseNotesFile)).Select<ReleaseNote>();
    } catch (const Error& error) {
        // Only an error meant for the user becomes the placeholder row; any other goes on to the
        // caller.
        if (!error.IsForTheUser()) {
            throw;
        }
        ReleaseNote none;
        none.ver_info = "<Version Table not Found>";
        return {none};
    }
}

}  // namespace zq
