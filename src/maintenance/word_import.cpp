#include "maintenance/word_import.h"

#include <QFileInfo>

#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/richtext/formats.h"
#include "platform/tables/free_table.h"
#include "tariff/current_tariff.h"
#include "tariff/id_counters.h"
#include "tariff/lookups.h"
#include "tariff/tariffs.h"
#include "tariff/tree_paths.h"

namespace zq {
namespace {

constexpr int kMostRowsNamed = 10;

/// A row of the metadata table. The ids are as loose as a table from outside may have them.
struct Entry : Row {
    double sect_id = 0;
    double parent_id = 0;
    QString sect_num;
    QString sect_title;
    QString assoc_file;

    ZQ_FIELDS(sect_id, parent_id, sect_num, sect_title, assoc_file);
};

/// The sections to import, in the table's order.
struct Outline {
    std::vector<Entry> entries;
    QStringList documents;
    ParentLinks parents;
};

void Cancel(Prompter& prompter, const QString& text) {
    prompter.Tell({"Import Cancelled", text, Icon::Stop});
}

/// 0 for a number that cannot be an id.
int IdOf(double number) {
    return number >= 1 && number <= kHighestId && number == std::floor(number) ? static_cast<int>(number) : 0;
}

/// Empty unless the name, which may hold folders, is that of a file at or below `folder`.
QString DocumentPath(QString folder, const QString& name) {
    for (const QString& step : name.trimmed().replace('\\', '/').split('/', Qt::SkipEmptyParts)) {
        if (step == "..") {
            return {};
        }
        folder = PathIn(folder, step);
    }
    return QFileInfo(folder).isFile() ? folder : QString();
}

bool HasRequiredFields(const FreeTable& table) {
    const auto has = [&](const char* name, QByteArrayView letters) {
        return std::ranges::any_of(table.Fields(), [&](const FreeField& field) {
            return field.name == name && letters.contains(static_cast<char>(field.type));
        });
    };
    return has("sect_id", "NFIB") && has("parent_id", "NFIB") && has("sect_num", "CV") &&
           has("sect_title", "CV") && has("assoc_file", "CV");
}

std::optional<FreeTable> OpenMetadata(Desktop& desktop, const QString& path) {
    if (!path.endsWith(".dbf", Qt::CaseInsensitive)) {
        Cancel(desktop.prompter, "   The selected Metadata file is not the correct format (DBF)");
        return std::nullopt;
    }
    try {
        return FreeTable::Open(path);
    } catch (const Error& error) {
        if (!error.IsForTheUser()) {
            throw;
        }
        desktop.app.Write2Log(error.Text());
        Cancel(desktop.prompter, "   The selected Metadata file could not be opened.");
        return std::nullopt;
    }
}

bool IsOwnAncestor(const ParentLinks& parents, int section) {
    int ancestor = parents.value(section);
    for (qsizetype steps = 0; ancestor != 0 && ancestor != section && steps < parents.size(); ++steps) {
        ancestor = parents.value(ancestor);
    }
    return section != 0 && ancestor == section;
}

/// A paragraph for each kind of fault, naming its rows.
QStringList FaultsOf(const Outline& outline) {
    QStringList faults;
    const auto check = [&](const QString& fault,
                           const std::function<bool(int index, const Entry&)>& isFaulty) {
        QStringList rows;
        for (int index = 0; index < std::ssize(outline.entries) && rows.size() <= kMostRowsNamed; ++index) {
            if (isFaulty(index, outline.entries[index])) {
                rows << (rows.size() < kMostRowsNamed ? QString::number(outline.entries[index].recno)
                                                      : "...");
            }
        }
        if (!rows.isEmpty()) {
            faults << "  - one (or more) of the sections " + fault + "\n      (row " + rows.join(", ") + ")";
        }
    };
    QSet<int> seen;
    check("had a invalid parent ID", [&](int, const Entry& entry) {
        return entry.parent_id != 0 && !outline.parents.contains(IdOf(entry.parent_id));
    });
    check("referenced a file that did not exist",
          [&](int index, const Entry&) { return outline.documents[index].isEmpty(); });
    check("had an ID that is not a whole number from 1 to 99999",
          [](int, const Entry& entry) { return IdOf(entry.sect_id) == 0; });
    check("had the ID of an earlier section", [&](int, const Entry& entry) {
        const bool repeated = IdOf(entry.sect_id) != 0 && seen.contains(IdOf(entry.sect_id));
        seen << IdOf(entry.sect_id);
        return repeated;
    });
    check("stood below itself by its parent IDs",
          [&](int, const Entry& entry) { return IsOwnAncestor(outline.parents, IdOf(entry.sect_id)); });
    if (outline.entries.empty()) {
        faults << "  - the Metadata file lists no sections";
    }
    return faults;
}

Outline ReadOutline(const FreeTable& table) {
    Outline outline{table.Select<Entry>()};
    for (const Entry& entry : outline.entries) {
        outline.documents << DocumentPath(QFileInfo(table.Path()).path(), entry.assoc_file);
        if (IdOf(entry.sect_id) != 0) {
            outline.parents.insert(IdOf(entry.sect_id), IdOf(entry.parent_id));
        }
    }
    return outline;
}

std::optional<Outline> ValidateImport(Desktop& desktop, const ImportedTariff& entries,
                                      const QString& metadata) {
    Prompter& prompter = desktop.prompter;
    const bool titled = !entries.title.trimmed().isEmpty();
    if (!titled) {
        prompter.Tell({"Invalid Entry", "  Please enter a title for the tariff", Icon::Stop});
    }
    if (!entries.filedBefore) {
        Cancel(
            prompter,
            "  Please specify the type of tariff (previously filed with ZEMB\nnot previously filed with ZEMB");
    }
    const auto table = titled && entries.filedBefore ? OpenMetadata(desktop, metadata) : std::nullopt;
    if (!table) {
        return std::nullopt;
    }
    if (!HasRequiredFields(*table)) {
        Cancel(prompter, "   The selected Metadata file does not have the required fields.");
        return std::nullopt;
    }
    Outline outline = ReadOutline(*table);
    if (const QStringList faults = FaultsOf(outline); !faults.isEmpty()) {
        Cancel(prompter, "Errors were detected in the Import Files. Please note the following: \n" +
                             faults.join('\n') + "\n\nPlease correct these problems and retry the import");
        return std::nullopt;
    }
    // Known now, rather than after minutes of conversion.
    if (TariffTitleTaken(desktop.Database(), entries.company, entries.title)) {
        prompter.Tell(TariffTitleTakenMessage());
        return std::nullopt;
    }
    return outline;
}

std::vector<WithText<ApprovedRow>> LoadSections(const Outline& outline, const ScopedProgress& progress,
                                                ReadingLosses& losses) {
    std::vector<WithText<ApprovedRow>> sections(outline.entries.size());
    const auto take = [&](int index, const RichDocument& document) {
        losses += document.losses;
        const Entry& entry = outline.entries[index];
        WithText<ApprovedRow>& section = sections[index];
        section.sect_id = IdOf(entry.sect_id);
        section.parent_id = IdOf(entry.parent_id);
        section.sect_num = entry.sect_num;
        section.sect_title = entry.sect_title;
        section.tree_str = WholePath(outline.parents, section.sect_id);
        section.sect_text = WriteDocument(document);
        section.sect_plain = PlainText(*document.body);
    };
    LoadDocuments(outline.documents, take,
                  [&](int ready) { progress.Show(QString("Sections Processed: %1").arg(ready)); });
    return sections;
}

std::optional<TariffKey> ImportSections(Desktop& desktop, const ImportedTariff& entries,
                                        const DefaultContacts& contacts, const Outline& outline,
                                        ReadingLosses& losses) {
    const ScopedProgress progress(desktop.prompter, "Building Tariff Section Import Data");
    std::vector<WithText<ApprovedRow>> sections = LoadSections(outline, progress, losses);
    Container& database = desktop.Database();
    const auto furnish = [&](TariffKey tariff) {
        progress.Show("Importing Section Data");
        for (auto& section : sections) {
            section.SetTariff(tariff);
            database.Insert(section);
        }
        const int highest = std::ranges::max(outline.parents.keys());
        return WriteInitialContacts(database, tariff, contacts) &&
               SetNextID(database, tariff, IdCounter::Section, highest + 2);
    };
    progress.Show("Creating Tariff Base data");
    return CreateNewTariff(desktop, entries.company, entries.title.trimmed(),
                           GetProgramType(database, entries.company), *entries.filedBefore, furnish);
}

}  // namespace

QString PickWordMetadata(Desktop& desktop) {
    const QString path =
        desktop.prompter.PickFile({"Locate Metadata File", {}, "Tables (*.dbf *.DBF)"}).value_or(QString());
    OpenMetadata(desktop, path);
    return path;
}

std::optional<TariffKey> ImportWordTariff(Desktop& desktop, const ImportedTariff& entries,
                                          const DefaultContacts& contacts, const QString& metadata) {
    std::optional<TariffKey> tariff;
    ReadingLosses losses;
    CatchOutside(
        [&] {
            const ScopedProgress progress(desktop.prompter, "Validating Import Files");
            if (const auto outline = ValidateImport(desktop, entries, metadata.trimmed())) {
                tariff = ImportSections(desktop, entries, contacts, *outline, losses);
            }
        },
        [&](const Error& error) {
            desktop.app.Write2Log(error.Text());
            Cancel(desktop.prompter, "   " + error.Text() + "\n\n   No tariff was created.");
        });
    if (tariff) {
        SetTariffData(desktop, *tariff);
        if (const QString told = losses.Text(); !told.isEmpty()) {
            desktop.prompter.Tell({"Documents Imported in Part", told, Icon::Information});
        }
    }
    return tariff;
}

}  // namespace zq
