/*
 * Turns an export package into a new tariff of the chosen company. ImportTariff checks the
 * entries, then UnpackAndCreate unzips into a scratch folder, OpenExport judges the container and
 * CreateFrom copies its contents while CreateNewTariff makes the tariff. PickExportPackage and
 * WarnOfTakenTitle are separate entry points for the choices made beforehand. Unusable entries,
 * zips and containers are told to the user and give an empty result.
 */
#include "maintenance/tariff_import.h"

#include "framework/installation.h"
#include "framework/tags.h"
#include "framework/zip_calls.h"
#include "maintenance/tariff_export.h"
#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "tariff/lookups.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

const Message kBadFormat{"Bad Import Format File", "   Please select a valid ZEMB Tariff Export file.",
                         Icon::Stop};
const Message kCannotUnpack{
    "Data Compression Failed",
    "   There was a problem in the decompression process. The provided .zip file may\n"
    "be corrupt. If the problem persists, please obtain a new export file",
    Icon::Stop};

// Collects all the reasons before telling any, so the user can mend everything in one go.
bool ValidateEntries(Prompter& prompter, const ImportedTariff& entries, const QString& package) {
    QStringList reasons;
    if (entries.title.trimmed().isEmpty()) {
        reasons << " - a Tariff title is required\n";
    }
    if (package.trimmed().isEmpty()) {
        reasons << " - the file to import from must be specified\n";
    }
    // CreateFrom dereferences filedBefore without a test of its own and relies on this check.
    if (!entries.filedBefore) {
        reasons << " - the type of tariff (previously on file or not) must\n"
                   "be specified before the tariff can be created\n";
    }
    if (!reasons.isEmpty()) {
        prompter.Tell(
            {"Cannot Create Tariff",
             "The tariff cannot be imported due to the following reason(s):\n\n" + reasons.join('\n'),
             Icon::Stop});
    }
    return reasons.isEmpty();
}

/// Nothing when the folder holds no sound export.
std::optional<Container> OpenExport(Desktop& desktop, const QString& folder) {
    try {
        Container exported = Container::OpenPackage(PathIn(folder, kExportContainer), desktop.clock);
        // The order matters: the tables are looked at only once the container is known to be
        // sound. The sections table needs its sect_id column but may be empty, whereas the tariff
        // table must hold a row.
        if (exported.IsSound() && exported.FindColumn(kExportedSections, "sect_id") &&
            exported.Exists(kExportedTariff, {})) {
            return exported;
        }
    } catch (const Error& error) {
        if (!error.IsForTheUser()) {
            throw;
        }
        // The details go to the log only; the caller sees an empty result and shows kBadFormat.
        desktop.app.Write2Log(error.Text());
    }
    return std::nullopt;
}

// What points into the database that a section came from would here point at something else: our own filing
// of the same number would overwrite or delete the section, and its editor would never let go of it.
void Adopt(Record& section, TariffKey tariff) {
    // The rows arrive with the keys the tariff had where it was exported. These two replace them,
    // so that the sections belong to the new tariff.
    section.Set("respondent_id", tariff.respondent_id);
    section.Set("tariff_id", tariff.tariff_id);
    for (const char* field : {"rev_id", "option_letter", "image_id", "locked_by", "t_stamp"}) {
        section.Remove(field);
    }
}

std::optional<TariffKey> CreateFrom(Desktop& desktop, const ImportedTariff& entries, Container& exported) {
    Container& database = desktop.Database();
    // Handed to CreateNewTariff, because the rows cannot be written until the new tariff's key is
    // known. It reports no failure through its result; faults leave it as exceptions.
    const auto furnish = [&](TariffKey tariff) {
        desktop.prompter.Progress("Setting Company Data in Tariff");
        exported.ForEachRecord(kExportedSections, {}, [&](Record section) {
            Adopt(section, tariff);
            database.Insert(ApprovedRow::kTable, section);
        });
        // Without this column in the export, the new tariff keeps the tags it was created with.
        if (exported.FindColumn(kExportedTariff, "misc_other")) {
            QString tags = exported.Get(kExportedTariff, "misc_other", {}).ToText();
            for (const char* tag : {kTariffEndedTag, kSectionsEndedTag}) {
                // An end recorded for the exported tariff or its sections must not carry over to
                // the new one. A tag without a value is left alone, so no empty tag is added.
                if (!TagGet(tag, tags).isEmpty()) {
                    tags = TagAdd(tag, {}, tags);
                }
            }
            database.Update(TariffRow::kTable, Of(tariff), {{"misc_other", tags}});
        }
        desktop.prompter.Progress("Data Import Finishing");
        return true;
    };
    desktop.prompter.Progress("Creating Tariff");
    // The program type is looked up for the receiving company in this database, not taken from the
    // export.
    return CreateNewTariff(desktop, entries.company, entries.title.trimmed(),
                           GetProgramType(database, entries.company), *entries.filedBefore, furnish);
}

std::optional<TariffKey> UnpackAndCreate(Desktop& desktop, const ImportedTariff& entries,
                                         const QString& package) {
    const AppMisc& app = desktop.app;
    const QTemporaryDir scratch = ScratchIn(app.Folder("temp"));
    // The password comes from the same Installation call that Compress uses. The two must stay
    // alike, or packages made by the export can no longer be unpacked.
    if (RUN_UNZIP(app, package, scratch.path(), {Installation(app).ExportPassword()}) != 0) {
        desktop.prompter.Tell(kCannotUnpack);
        return std::nullopt;
    }
    // Declared after scratch and so destroyed before it, which closes the container before its
    // folder is removed.
    std::optional<Container> exported = OpenExport(desktop, scratch.path());
    if (!exported) {
        desktop.prompter.Tell(kBadFormat);
        return std::nullopt;
    }
    return CreateFrom(desktop, entries, *exported);
}

}  // namespace

// Only warns: nothing is returned, and the caller is not stopped. A blank title passes in silence
// here, since ValidateEntries reports it.
void WarnOfTakenTitle(Desktop& desktop, int company, const QString& title) {
    if (!title.trimmed().isEmpty() && TariffTitleTaken(desktop.Database(), company, title)) {
        desktop.prompter.Tell({"Tariff Title Exists",
                               "   The entered Tariff title already exists. Please enter\n"
                               "a different Title for the Tariff.",
                               Icon::Stop});
    }
}

std::optional<QString> PickExportPackage(Desktop& desktop) {
    const auto path =
        desktop.prompter.PickFile({"Select File", desktop.context.cDBDir, "Tariff exports (*.zip *.ZIP)"});
    // Judges the name alone, in any case of letters: zqexport_1.zip passes and Tariff.zip is
    // refused. The contents are judged later by OpenExport. When no file was picked, the empty
    // result goes back without a message.
    if (path && !PlainFileName(*path).startsWith(kExportPrefix, Qt::CaseInsensitive)) {
        desktop.prompter.Tell(kBadFormat);
        return std::nullopt;
    }
    return path;
}

std::optional<TariffKey> ImportTariff(Desktop& desktop, const ImportedTariff& entries,
                                      const QString& package) {
    if (!ValidateEntries(desktop.prompter, entries, package)) {
        return std::nullopt;
    }
    try {
        // Lives inside the try block, so the progress display has ended before the catch block
        // shows its message.
        const ScopedProgress progress(desktop.prompter, "Importing Tariff Data. Please wait.");
        return UnpackAndCreate(desktop, entries, package);
    } catch (const Error& error) {
        if (!error.IsForTheUser()) {
            throw;
        }
        desktop.app.Write2Log(error.Text());
        desktop.prompter.Tell({"Import Process Failed",
                               "   There was a problem during the initial import process. It is possible\n"
                               "the access rights are not properly configured. Please verify the user\n"
                               "has complete (full) rights to the following folder:\n\n     " +
                                   desktop.app.Path("temp") + "\n\n   " + error.Text(),
                               Icon::Stop});
        return std::nullopt;
    }
}

}  // namespace zq
