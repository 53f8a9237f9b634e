/*
 * Keeps whole documents as rows of a tariff: adds, copies, deletes and opens them. A row is found
 * by tariff and image id together, because ids are counted separately in each tariff. Adding and
 * copying both number the new row one above the highest id ever used, so finding that id and
 * inserting under it have to happen in one transaction. Viewing reads the row, then passes its
 * name and bytes to the routine that opens any stored document.
 */
#include "tariff/section_files.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "platform/os/files.h"
#include "platform/os/host.h"
#include "tariff/records.h"

namespace zq {
namespace {

Where FileOf(TariffKey tariff, int imageId) {
    return Of(tariff).And("image_id = ?", imageId);
}

// Older versions still point at files that were removed, or that an import left behind. "main." shows the
// rows that are marked deleted.
int HighestIdEverUsed(Container& database, TariffKey tariff) {
    const auto stored = database.Query(
        "SELECT max(image_id) FROM main.ZQ_SECT_FILES WHERE respondent_id = ? AND tariff_id = ?",
        {tariff.respondent_id, tariff.tariff_id});
    // A version may point to an id whose file row is gone, so references count as much as files
    // do. With files up to 4 and an accepted version that points to 7, the result is 7 and the
    // next file gets 8, not an id that would bring the old reference back to life.
    return std::max({stored.at(0).at(0).ToInt(), database.Max(ApprovedRow::kTable, "image_id", Of(tariff)),
                     database.Max(ProposedRow::kTable, "image_id", Of(tariff))});
}

}  // namespace

std::optional<int> SectImageFileAdd(Container& database, TariffKey tariff, const QString& path) {
    SectFileRow file;
    file.SetTariff(tariff);
    file.file_name = QFileInfo(path).fileName();
    // Read before the transaction starts, so an unreadable file leaves the database untouched and
    // a slow disk keeps no colleague waiting.
    file.file_data = ReadFile(path);
    const bool stored = database.Transact([&] {
        // Looked up inside the transaction; outside it, two desktops could settle on the same id.
        file.image_id = HighestIdEverUsed(database, tariff) + 1;
        database.Insert(file);
    });
    return stored ? std::optional(file.image_id) : std::nullopt;
}

int SectImageFileCopy(Container& database, TariffKey from, int imageId, TariffKey to) {
    auto file = database.First<SectFileRow>(FileOf(from, imageId));
    if (!file) {
        return 0;
    }
    file->SetTariff(to);
    // The id is counted afresh in the target tariff, so the caller must put the returned id, not
    // the old one, into the section versions it copies.
    file->image_id = HighestIdEverUsed(database, to) + 1;
    database.Insert(*file);
    return file->image_id;
}

bool SectImageFileDelete(Container& database, TariffKey tariff, int imageId) {
    // The result tells whether the transaction went through, not whether a row was there. Versions
    // that point to the file are left as they are.
    return database.Transact([&] { database.Delete(SectFileRow::kTable, FileOf(tariff, imageId)); });
}

void SectImageFileView(Desktop& desktop, TariffKey tariff, int imageId) {
    const auto file = desktop.Database().First<SectFileRow>(FileOf(tariff, imageId));
    if (!file) {
        desktop.prompter.Tell({"Image File Not Found",
                               "  The image file was not found in the tariff database. It is probable that\n"
                               "the file image was removed (deleted), but the section data was not saved\n"
                               "after the removal. If that happened, a \"link\" to the removed image file\n"
                               "remained in the database.\n\n"
                               "  It is recommended to perform the \"Remove Image File\" option and then\n"
                               "the desired image file into the database.",
                               Icon::Information});
        return;
    }
    ViewStoredFile(desktop, file->file_name, file->file_data);
}

void ViewStoredFile(Desktop& desktop, const QString& storedName, const QByteArray& content) {
    const QString name = PlainFileName(storedName.trimmed());
    // An empty name needs a substitute, because the path of an empty name is the folder itself.
    const QString copy = QDir(desktop.app.Folder("temp")).filePath(name.isEmpty() ? "document" : name);
    WriteFile(copy, content);
    const ScopedProgress progress(desktop.prompter, "Loading External Application...");
    if (!OpenWithItsProgram(copy)) {
        desktop.prompter.Tell(
            {"Unable to Load File", "  There is no program associated with this file type: \n" +
                                        QString(15, ' ') + QFileInfo(copy).suffix() +
                                        "\nPlease check the operating system settings."});
    }
}

}  // namespace zq
