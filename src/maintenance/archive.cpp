/*
 * Backs up the database into dated zips and restores it from them, and tells the user how it went.
 * CreateBackup lets Pack copy the files to a scratch folder, check the copies and zip them;
 * DoArchiveRestore lets Unpack hand the archive to ReplaceDatabase. Packing, testing and restoring
 * use the same password from the installation settings. DoArchiveRestore calls neither
 * RestoreIsAllowed nor TestArchive, so a caller that wants those checks must run them first.
 * Errors the user can act on are logged and shown.
 */
#include "maintenance/archive.h"

#include "framework/installation.h"
#include "maintenance/database_files.h"
#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "tariff/records.h"
#include "tariff/schema.h"
#include "tariff/statuses.h"

namespace zq {
namespace {

// CreateBackup and HasArchiveOfToday both build on this prefix followed by the date; a change to
// one alone would hide today's backups.
constexpr auto kArchivePrefix = "ZQBACKUP_";
// Given to ReplaceDatabase on a restore. The backup does not use it, but takes its list from
// SnapshotFiles.
const QStringList kDatabaseFiles{"*.dbf", "*.fpt", "*.cdx", "*.bak", "*.tbk", "*.dbc", "*.dcx", "*.dct"};

/// The fault, that the user can act on, that kept the archive from being written; any other goes on as it is.
std::optional<Error> Pack(Desktop& desktop, const QString& archive) {
    const QString text = "Creating database backup. Please wait...";
    const ScopedProgress progress(desktop.prompter, text);
    const auto showShare = [&](const QString&, int percent) {
        progress.Show(QString("%1\n%2% Complete").arg(text).arg(percent));
    };
    std::optional<Error> fault;
    // Both paths stand outside the job so that the error handler can tell how far it came: working
    // stays empty until the scratch folder exists.
    QString temporary;
    QString working;
    CatchOutside(
        [&] {
            temporary = desktop.app.Folder("temp");
            // The folder is deleted with its copies when the job ends, by success or by exception,
            // so the zip must be written within this scope.
            const QTemporaryDir scratch = ScratchIn(temporary);
            working = scratch.path();
            const QStringList files = SnapshotFiles(desktop, working);
            // An archive that the restore would refuse is worse than none, since the user relies on it.
            RequireSoundDatabase(files, desktop.clock);
            AddToZip(archive, files, {Installation(desktop.app).ArchivePassword(), showShare});
        },
        [&](const Error& error) {
            // The log keeps the true path, and only the user's text is changed: a fault at
            // "temp/ab12/x.dbf" is shown as "temp/x.dbf".
            desktop.app.Write2Log(error.Text());
            // The copies are made in a folder of the program's own: the user can make room in the one above.
            fault = working.isEmpty() ? error
                                      : error.Rephrased(QString(error.Text()).replace(working, temporary));
        });
    return fault;
}

/// False while someone else has the database open.
bool Unpack(Desktop& desktop, const QString& archive) {
    const ScopedProgress progress(desktop.prompter, "Restoring Database. Please wait...");
    QString current;
    const auto report = [&](const QString& member, int percent) {
        progress.Show(QString("%1% Complete").arg(percent));
        // Progress arrives many times for one member. The exchange stores the new name and returns
        // the old, so the log gets a line only when the name changes: reports for a, a, b write
        // two lines.
        if (std::exchange(current, member) != member) {
            desktop.app.Write2Log("Archive Restore - unzip: " + member);
        }
    };
    // False comes back only when the database is in use; other failures leave as exceptions, which
    // DoArchiveRestore sorts.
    return ReplaceDatabase(desktop, archive, {Installation(desktop.app).ArchivePassword(), report},
                           kDatabaseFiles);
}

/// None of a database that cannot be read, whose restore is what mends it.
std::vector<TariffRow> ReadableTariffs(Desktop& desktop) {
    try {
        // With no database open, the container file in the database folder is opened just for this
        // reading.
        return desktop.HasDatabase()
                   ? desktop.Database().Select<TariffRow>()
                   : Container::Open(PathIn(desktop.context.cDBDir, kContainerFile), desktop.clock)
                         .Select<TariffRow>();
    } catch (const Error& error) {
        // Any error but a program error yields an empty list, and RestoreIsAllowed then agrees to
        // the restore.
        if (error.kind == ErrorKind::Program) {
            throw;
        }
        return {};
    }
}

// The text promises that the old data is still in use, so it may serve only for a failure after
// which that is true.
Message RestoreFailure(const QString& reason, const QString& folder) {
    return {"Database Restore Failure",
            "   An error occurred during the restore process. The database was not\n"
            "changed, and the previous data remains in use.\n\n"
            "   " +
                reason +
                "\n\n"
                "   Please verify that no one is accessing the system and that no access\n"
                "is being performed on files in the database location (as follows): \n     " +
                folder,
            Icon::Stop};
}

}  // namespace

QString ArchiveFolder(const Desktop& desktop) {
    const QString folder = PathIn(desktop.context.cDBDir, "backups");
    // Does nothing when the folder is there. It makes one level only, so the database folder
    // itself must exist. Merely asking for today's archive creates the folder too.
    QDir().mkdir(folder);  // where that fails, so will the backup, and say so
    return folder;
}

bool HasArchiveOfToday(const Desktop& desktop) {
    // The prefix and the eight digits of the date are fixed; the star takes in the six digits of
    // the time that CreateBackup appends.
    const QString pattern = kArchivePrefix + desktop.clock.Today().toString(u"yyyyMMdd") + "*.zip";
    return !FilesIn(ArchiveFolder(desktop), pattern).isEmpty();
}

bool CreateBackup(Desktop& desktop) {
    // The time down to the second gives each backup a name of its own. That matters because
    // AddToZip would add to an archive that already exists.
    const QString name =
        ArchiveFolder(desktop) + '/' + kArchivePrefix + desktop.clock.Now().toString(u"yyyyMMddHHmmss");
    const std::optional<Error> fault = Pack(desktop, name + ".zip");
    // Logged for success as well, with 0 as the code.
    desktop.app.Write2Log(
        QString("Database Backup Zip result: %1").arg(fault ? static_cast<int>(fault->number) : 0));
    if (fault) {
        desktop.prompter.Tell({"Backup not created",
                               "   The backup could not be created. Please try again. If the problem\n"
                               "persists, check to see if someone else is accessing the system\n\n   " +
                                   fault->Text(),
                               Icon::Stop});
        return false;
    }
    desktop.prompter.Tell(
        {"Backup created",
         "The backup has been created. The location\\name is as follows:\n\n     " + name +
             "\n\nNote that this backup is intended for use only with the ZEMB tariff software.\n"
             "It should not be manipulated with other compression software. The backup\n"
             "files themselves can, however, be copied and moved as desired.",
         Icon::Information});
    return true;
}

bool RestoreIsAllowed(Desktop& desktop) {
    // One tariff with any other status is enough to refuse. An empty list passes, so a database
    // without tariffs, or one that cannot be read, may be restored.
    const bool allowed = std::ranges::all_of(ReadableTariffs(desktop), [&](const TariffRow& tariff) {
        return DecodeStatus(tariff.Tariff(), tariff.tariff_status, desktop.prompter) ==
               StatusCode::NotBaselined;
    });
    if (!allowed) {
        desktop.prompter.Tell(
            {"Restore not Allowed",
             "   The database cannot be restored. There are tariffs that have been baselined\n"
             "with ZEMB. Due to the increased likelihood of data loss, the systemw ill not allow\n"
             "automatic restoration under such conditions.\n\n"
             "   If you need assistance restoring from an archive, please contact ZEMB under \n"
             "these conditions, please contact ZEMB.\n",
             Icon::Information});
    }
    return allowed;
}

bool TestArchive(Desktop& desktop, const QString& archive) {
    try {
        // Declared inside the try block, so the progress text is removed before the handler opens
        // its message box.
        const ScopedProgress progress(desktop.prompter, "Testing the archive. Please wait...");
        TestZip(archive, {Installation(desktop.app).ArchivePassword()});
        return true;
    } catch (const Error& error) {
        if (!error.IsForTheUser()) {
            throw;
        }
        // An empty path means that nothing was chosen, and the user is told that instead of the
        // zip error.
        const QString reason = archive.isEmpty() ? "No archive has been selected." : error.Text();
        desktop.app.Write2Log("Archive Restore - test: " + reason);
        desktop.prompter.Tell({"Archive Unreadable",
                               "   The archive is unreadable. The database was not changed.\n\n   " + reason,
                               Icon::Stop});
        return false;
    }
}

bool DoArchiveRestore(Desktop& desktop, const QString& archive) {
    try {
        if (!Unpack(desktop, archive)) {
            // Here the database is in use, which is no error: nothing is logged, and the user can
            // try again once the others have left.
            desktop.prompter.Tell(RestoreRefusedMessage());
            return false;
        }
        return true;
    } catch (const Error& error) {
        // Only errors that the user can act on become a message; a program error goes on to the
        // caller unchanged.
        if (!error.IsForTheUser()) {
            throw;
        }
        desktop.app.Write2Log(error.Text());
        desktop.app.Write2Log(QString("Unzip Err Code: %1").arg(static_cast<int>(error.number), 10));
        // The user sees the reason together with the database folder, the place to look for
        // whoever holds the files open.
        desktop.prompter.Tell(RestoreFailure(error.Text(), desktop.context.cDBDir));
        return false;
    }
}

Message RestoreRefusedMessage() {
    return {"Cannot Perform Archive Restore",
            "   It appears somone is accessing the ZEMB tariff database. The restore\n"
            "process can only be performed if all users have exited the system.\n",
            Icon::Stop};
}

}  // namespace zq
