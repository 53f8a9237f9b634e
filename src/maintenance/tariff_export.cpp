/*
 * Writes one tariff into a container in a scratch folder, packs that into a password-protected zip
 * and copies the zip to the folder the user chose. ExportTariff checks the destination, has
 * MakePackage do the work and shows the one message that results. MakePackage calls TariffExport
 * to fill the container, and only then compresses and copies. Errors meant for the user turn into
 * a Message in MakePackage, while others pass through as exceptions.
 */
#include "maintenance/tariff_export.h"

#include <QScopeGuard>

#include "framework/database_version.h"
#include "framework/installation.h"
#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/tables/copying.h"
#include "platform/zip/zip.h"
#include "tariff/desktop_checks.h"
#include "tariff/in_force.h"
#include "tariff/section_numbers.h"
#include "tariff/statuses.h"

namespace zq {
namespace {

// The package gets one row in this table, with the tariff's keys, its ExtractMarker status and the
// kMarker text.
constexpr auto kMarkerTable = "ZQ_MISC";
constexpr auto kMarker = "ZQEX";

const Message kNoDestination{"Invalid Destination",
                             "   Please specify the location where the export file should be stored",
                             Icon::Stop};
const Message kWorkingDestination{
    "Invalid Destination",
    "   Please select a different target folder. The selected folder is used for\n"
    "various system operations and may be cleared out for different functions.\n"
    "It is recommended that destinations of the Export function be a subfolder\n"
    "under the database folder (presumably on a network drive)",
    Icon::Stop};
const Message kForbiddenDestination{
    "Invalid Destination Folder",
    "   It appears your access rights to the selected destination folder may\n"
    "not be adequate to create the export zip file. Please choose a different\n"
    "location for the export.",
    Icon::Stop};
const Message kDatabaseDestination{"Invalid Export Location",
                                   "   The destination for the export must be a different folder\n"
                                   "than where the ZEMB Tariff database is located. Please select\n"
                                   "a different folder.",
                                   Icon::Stop};
const Message kCreationError{
    "Tariff Export Creation Error",
    "   There was a problem with creating the .zip file. A different destination folder\n"
    "may need to be selected. Please try the process again.",
    Icon::Stop};
const Message kCompressionFailed{"Data Compression Failed",
                                 "   There was a problem in the compression process. Please try again.",
                                 Icon::Stop};

// Returns the first fault found, or nothing when the folder will do. Existence is tested first, so
// an empty or mistyped path is reported as a missing destination and not as a lack of rights.
std::optional<Message> FaultOfDestination(Desktop& desktop, const QString& folder) {
    if (!QFileInfo(folder).isDir()) {
        return kNoDestination;
    }
    if (IsWorkingFolder(desktop.app, folder)) {
        return kWorkingDestination;
    }
    if (const auto fault = FullRightsFault(folder)) {
        desktop.app.Write2Log("Full Access Rights did not exist: " + folder);
        // The shared constant stays as it is; the particular reason is added to a copy.
        Message told = kForbiddenDestination;
        told.text += "\n\n   " + *fault;
        return told;
    }
    return IsSameFolder(folder, desktop.context.cDBDir) ? std::optional(kDatabaseDestination) : std::nullopt;
}

/// False, copying nothing, when the tariff does not exist: a colleague may have deleted it meanwhile.
bool CopyTariff(Container& database, TariffKey tariff, QDate day, Container& package) {
    if (!database.Exists(TariffRow::kTable, Of(tariff))) {
        return false;
    }
    std::vector<Column> columns = database.Columns(ApprovedRow::kTable);
    // The package table takes its columns from the live approved table, so a column added there
    // travels along by itself. sort_sect is extra and is filled for each row below.
    columns.push_back({"sort_sect", "TEXT(50)"});
    package.CreateTable(kExportedSections, columns);
    // Gathered once before the walk, so that each section in force needs just a set lookup by its
    // sect_id.
    const std::set<int> outOfPlace = OutOfPlaceOn(database, tariff, day);
    database.ForEachRecord(ApprovedRow::kTable, Of(tariff).And(InForceOn(day)).OrderBy("tree_str"),
                           [&](Record row) {
                               if (outOfPlace.contains(row["sect_id"].ToInt())) {
                                   return;
                               }
                               row.Set("sort_sect", SectNumExpand(row["sect_num"].ToText()));
                               package.Insert(kExportedSections, row);
                           });

    // The tariff's own row is stored under a different table name. The import refuses a container
    // in which that table has no row.
    CopyTable(database, TariffRow::kTable, Of(tariff), package, kExportedTariff);

    package.CreateTable(
        kMarkerTable,
        {{"respondent_id", "INTEGER"}, {"tariff_id", "INTEGER"}, {"nVal", "INTEGER"}, {"cData", "TEXT(40)"}});
    package.Insert(kMarkerTable, {{"respondent_id", tariff.respondent_id},
                                  {"tariff_id", tariff.tariff_id},
                                  {"nVal", GetEncStatus(tariff, StatusCode::ExtractMarker)},
                                  {"cData", kMarker}});
    return true;
}

/// Packs the files, and logs how it ended as the log has always said it.
void Compress(const AppMisc& app, const QString& package, const QStringList& files) {
    try {
        AddToZip(package, files, {Installation(app).ExportPassword()});
    } catch (const Error& error) {
        // Only errors meant for the user are logged here. Both kinds are rethrown unchanged,
        // because MakePackage decides what the user is told.
        if (error.IsForTheUser()) {
            app.Write2Log(QString("Immediate zip return result: %1").arg(static_cast<int>(error.number)));
            app.Write2Log("There was a flat out error in creating the .zip - no copy attempted");
        }
        throw;
    }
    app.Write2Log("Immediate zip return result: 0");
}

/// The package is made in a working folder of the program's own, which the user never sees: a fault met
/// there is told of the folder that holds it, where the user can make room.
QString Reason(const Error& error, const QString& working, const QString& temporary) {
    QString reason = error.Text();
    // The path is still empty when the fault came before the scratch folder existed. Replacing an
    // empty string would insert the temporary path between all the characters of the reason.
    // Otherwise, with working C:/Temp/a1 and temporary C:/Temp, a reason naming C:/Temp/a1/x.zip
    // names C:/Temp/x.zip.
    if (!working.isEmpty()) {
        reason.replace(working, temporary);
    }
    return reason;
}

/// Returns what went wrong, if anything.
std::optional<Message> MakePackage(Desktop& desktop, TariffKey tariff, const QString& target) {
    const AppMisc& app = desktop.app;
    const ScopedProgress progress(desktop.prompter, "Creating Tariff Export File. Please wait...");
    // Holds the message that fits the current step, so the catch block need not know where the
    // error arose. It must be switched before and after Compress.
    Message failed = kCreationError;
    // These two are declared outside the try block because the catch block needs their text after
    // the scratch object has been destroyed.
    QString temporary;
    QString working;
    try {
        temporary = app.Folder("temp");
        const QTemporaryDir scratch = ScratchIn(temporary);
        working = scratch.path();
        if (!TariffExport(desktop, working, tariff)) {
            return kCreationError;
        }
        app.Write2Log("Name of zip file: " + PlainFileName(target));
        const QString package = scratch.filePath(PlainFileName(target));
        failed = kCompressionFailed;
        // The zip is created in the same folder it packs. FilesIn is evaluated before Compress
        // starts, so the list does not contain the zip itself.
        Compress(app, package, FilesIn(working));
        failed = kCreationError;
        app.Write2Log("Copy command syntax: " + package + " TO " + target);
        // The target is first touched here, when the package is complete. A fault in building or
        // packing leaves an earlier export of the same name as it was.
        WriteFile(target, ReadFile(package));
        app.Write2Log("According to file check, the .zip should exist where specified");
        return std::nullopt;
    } catch (const Error& error) {
        if (!error.IsForTheUser()) {
            throw;
        }
        app.Write2Log(error.Text());
        app.Write2Log("According FILE() the file is missing: - FILE(" + target + ")");
        failed.text += "\n\n   " + Reason(error, working, temporary);
        return failed;
    }
}

}  // namespace

bool TariffExport(Desktop& desktop, const QString& folder, TariffKey tariff) {
    // Must come before EraseFiles, which would otherwise clear out the program's or the database's
    // own files.
    if (IsSameFolder(folder, desktop.app.cStartDir) || IsSameFolder(folder, desktop.context.cDBDir)) {
        return false;
    }
    EraseFiles(folder);
    // Whatever ends it, a failed export leaves nothing behind.
    bool built = false;
    // Runs after the return value is taken and after the container, declared later, has been
    // destroyed. On success it removes just the lock files, so they do not end up in the zip; in
    // every other case it removes all files.
    const auto cleared =
        qScopeGuard([&] { EraseFiles(folder, built ? QString("*") + LockFile::kSuffix : "*"); });
    Container& database = desktop.Database();
    const QString path = PathIn(folder, kExportContainer);
    WriteDBCopy(desktop.app, database, path);
    Container package = Container::Open(path, desktop.clock);
    // An exception out of the transaction leaves built false, so the guard clears the folder. A
    // tariff that no longer exists gives false as well.
    built = package.Transact([&] {
        bool found = false;
        // The existence check, the sections and the tariff row are read within one
        // ReadConsistently call, so that they belong to the same state of the database.
        database.ReadConsistently(
            [&] { found = CopyTariff(database, tariff, desktop.clock.Today(), package); });
        return found;
    });
    return built;
}

bool ExportTariff(Desktop& desktop, TariffKey tariff, const QString& destination) {
    // Respondent 42 with tariff 7 gives ZQEXPORT_0004200007.zip. Five digits is a minimum width,
    // so larger numbers make the name longer. PickExportPackage accepts a file by this prefix.
    const QString name = QString("%1_%2%3.zip")
                             .arg(kExportPrefix)
                             .arg(tariff.respondent_id, 5, 10, QChar('0'))
                             .arg(tariff.tariff_id, 5, 10, QChar('0'));
    const QString target = PathIn(destination, name);
    std::optional<Message> fault = FaultOfDestination(desktop, destination);
    if (!fault) {
        fault = MakePackage(desktop, tariff, target);
    }
    // Reached on success and on failure alike. value_or copies the fault and leaves it in place,
    // so the return below can still test it.
    desktop.prompter.Tell(fault.value_or(
        Message{"Export Complete",
                "   The export process has been completed. The Tariff Extract file is located in: \n\n     " +
                    target + "\n\nThis file may now be supplied to others for Import, etc.",
                Icon::Information}));
    return !fault;
}

}  // namespace zq
