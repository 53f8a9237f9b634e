#include "maintenance/upgrade.h"

#include <QDir>

#include "maintenance/database_open.h"
#include "maintenance/structure_check.h"
#include "maintenance/update_tables.h"
#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "tariff/schema.h"

namespace zq {
namespace {

const Message kTitleFixRefused{"",
                               "  A special data update modification could not be made. The\n"
                               "program will now exit. Please wait a few moments and try\n"
                               "again. The update was most likely already underway and it\n"
                               "only requires a few minutes to complete."};

struct Step {
    QString stem;  ///< Of its update table; a step without one always runs.
    QString waitText;
    QString announcement;
    /// Says whether the update table has served its purpose.
    std::function<bool(Desktop&, const QString& path)> apply;
    /// Told, to end the program, when a colleague is in the step's way. Without it the step just waits.
    std::optional<Message> refusal;
};

std::vector<Step> Steps(const BackupOffer& offerBackup) {
    const auto checkStructure = [](Desktop& desktop, const QString&) {
        DoStructCheck(desktop.app, desktop.Database());
        return false;
    };
    const auto runOperations = [&offerBackup](Desktop& desktop, const QString& path) {
        DoSpecUpdate(desktop, path, offerBackup);
        return false;
    };
    const Step filingTypes{"S0SUBTYPES", "Performing update of submission types... Please wait",
                           "Attempting to mod submission types", DoSubTypeUpdate};
    return {
        {"S0SPUPDATES", "Performing update of database metadata... Please wait",
         "Attempting to mod stored procs", DoStoredProcUpdate},
        {{},
         "Performing update/check of database structure... Please wait",
         "Attempting to Check DB structure items",
         checkStructure},
        {"S0CODES", "Performing update of Misc Codes data... Please wait", "Attempting to mod ZQ_S0_CODES",
         DoCodesUpdate},
        {"S0PROGRAMS", "Performing update of program codes... Please wait", "Attempting to mod program codes",
         DoProgsUpdate},
        {"S0RESPTBL", "Performing update of respondent data. This could \ntake several minutes. Please wait",
         "Attempting to mod ZQ_s0_respondent_id", DoRespIDUpdate},
        filingTypes,
        {"S0ATTDEFS", "Performing update of attachment definitions... Please wait",
         "Attempting to mod submission types", DoAttDefUpdate},
        filingTypes,  // a second chance, should its table still be there
        {"sysmod", "Performing Misc. updates... Please wait", "Performing special updates", runOperations},
        {"ZQSPECIAL", "Performing Mods and updates... Please wait", "About to perform special mods/deletes",
         [](Desktop& desktop, const QString&) { return SpecialProcess(desktop); }, kTitleFixRefused},
        {"S0CATCHALL", "Performing update of misc. program data... Please wait",
         "Attempting to mod ZQ_s0_catchall", DoCatchAllUpdate},
    };
}

void LogRule(const AppMisc& app) {
    app.Write2Log(QString(60, '-'));
}

/// False when the step was refused. A fault is no refusal, since waiting would not mend it.
bool Run(Desktop& desktop, const Step& step) {
    const AppMisc& app = desktop.app;
    const QString path = app.Path(step.stem + ".dbf");
    if (!step.stem.isEmpty() && !QFile::exists(path)) {
        return true;
    }
    const ScopedProgress progress(desktop.prompter, step.waitText);
    LogRule(app);
    app.Write2Log(step.announcement + " - Mod: " + (step.stem.isEmpty() ? "(startup)" : step.stem));
    bool refused = false;
    CatchOutside(
        [&] {
            if (step.apply(desktop, path)) {
                EraseFiles(app.cStartDir, step.stem + ".*");
            } else {
                // A lost lock file is nobody's work under way, and waiting would not bring it back.
                refused = step.refusal.has_value() && !desktop.Database().IsLockFileLost();
            }
        },
        [&](const Error& error) { app.Write2Log("     " + error.Text()); });
    LogRule(app);
    return !refused;
}

/// A lock file lost while the steps run refuses every change from then on. It is logged, and told by nobody
/// here: the steps left are run at the next start, and the opening for work that follows tells what it meets.
void LogLossOnce(Desktop& desktop) {
    Container& database = desktop.Database();
    const QString lockFile = QDir::toNativeSeparators(database.Path() + LockFile::kSuffix);
    database.WhenLockFileIsLost([&app = desktop.app, lockFile, logged = false]() mutable {
        if (!std::exchange(logged, true)) {
            app.Write2Log("     Lock file removed or replaced, no change is saved: " + lockFile);
        }
    });
}

bool OpenForUpgrade(Desktop& desktop) {
    const auto container = ContainerIn(desktop.app.DatabaseFolder().trimmed());
    if (!container) {
        return false;
    }
    try {
        desktop.OpenDatabase(*container);
        LogLossOnce(desktop);
        return true;
    } catch (const Error& error) {
        // A damaged database is told by whoever opens it for work next, where a restore can still mend it.
        if (error.kind == ErrorKind::Program) {
            throw;
        }
        return false;
    }
}

}  // namespace

bool dbmodcheck(Desktop& desktop, const BackupOffer& offerBackup) {
    if (OpenForUpgrade(desktop)) {
        bool lost = false;
        for (const Step& step : Steps(offerBackup)) {
            if (!Run(desktop, step)) {
                desktop.CloseDatabase();
                desktop.prompter.Tell(*step.refusal);
                return false;
            }
            lost = desktop.Database().IsLockFileLost();
            if (lost) {
                break;
            }
        }
        LogRule(desktop.app);
        desktop.app.Write2Log(lost ? "The modifications left are tried again at the next start"
                                   : "Successfully processed any modification checks");
        LogRule(desktop.app);
    }
    desktop.CloseDatabase();
    return true;
}

}  // namespace zq
