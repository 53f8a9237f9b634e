/*
 * Lets the user choose a folder, clears it of earlier files, and supplies progress text and file
 * names for what is then written there. PickOutputFolder only judges the choice; nothing is
 * removed until EmptyOutputFolder has its answer. DistinctNames knows the names it has handed out,
 * not those on disk, so one object has to serve a whole set of files.
 */
#include "outputs/output_folder.h"

#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/host.h"
#include "tariff/desktop_checks.h"

namespace zq {
namespace {

const Message kUnusableFolder{"Cannot use selected directory",
                              "  There was a problem with the selected directory. Note that the \n"
                              "directory where the Vorpash program is located, and many of the \n"
                              "directories contained therein should not be used to store files.\n"
                              "Also, the database directory should not be used.\n\n"
                              "  Please select a different directory.",
                              Icon::Stop};
const Message kMissingFolder{"Selected directory not found",
                             "  There was an error when checking for the selected directory. It\n"
                             "did not exist. Please re-select the destination directory",
                             Icon::Stop};

/// The first file that has to stay.
std::optional<QString> RecycleFiles(Prompter& prompter, const QString& folder) {
    const ScopedProgress progress(prompter, "Removing previous files. Please wait.");
    for (const QString& file : FilesIn(folder)) {
        // A hidden file is passed over before any move is tried, so it cannot count as one that
        // had to stay. The loop ends at the first failure; files moved before it stay in the
        // recycle bin.
        if (!QFileInfo(file).isHidden() && !MoveToRecycleBin(file)) {
            return file;
        }
    }
    return {};
}

}  // namespace

std::optional<QString> PickOutputFolder(Desktop& desktop, DriveRoot root) {
    auto folder = desktop.prompter.PickFolder({"Select Destination", desktop.context.cDBDir});
    // Reads the folder without a check, so it may be called only once a folder is known to have
    // been chosen.
    const auto usable = [&] {
        return root == DriveRoot::Accepted ? !IsSystemFolder(desktop, *folder)
                                           : MayReceiveOutput(desktop, *folder);
    };
    if (folder && !usable()) {
        desktop.prompter.Tell(kUnusableFolder);
        return {};
    }
    return folder;
}

bool EmptyOutputFolder(Prompter& prompter, const QString& folder, const QString& question) {
    if (!QFileInfo(folder).isDir()) {
        prompter.Tell(kMissingFolder);
        return false;
    }
    // QDir::Files leaves out subfolders and, without QDir::Hidden, hidden files. The question is
    // therefore skipped when those are all the folder holds, in step with what RecycleFiles leaves
    // alone.
    if (!QDir(folder).isEmpty(QDir::Files) &&
        !prompter.Confirm({"Delete existing files", question, Icon::Question}, Answer::No)) {
        return false;
    }
    const auto staying = RecycleFiles(prompter, folder);
    if (staying) {
        prompter.Tell({"Existing file not removed",
                       "This file could not be moved to the recycle bin:\n\n     " + *staying +
                           "\n\nNothing was written. Please remove the file or select a different directory.",
                       Icon::Stop});
    }
    return !staying;
}

// The percentage is rounded down: file 50 of 120 shows 41. `total` must not be zero.
void ShowFileProgress(const ScopedProgress& progress, const QString& text, size_t number, size_t total) {
    constexpr size_t kFilesPerStep = 50;
    if (number % kFilesPerStep == 0) {
        progress.Show(text + QString("\n%1 % processed").arg(100 * number / total, 3));
    }
}

QString DistinctNames::Take(const QString& wanted) {
    const QString plain = PlainFileName(wanted);
    QString name = plain.isEmpty() ? "unnamed" : plain;
    // A dot in first place starts no extension, so ".abc" is all stem. Only the last dot counts:
    // "a.b.html" splits into "a.b" and ".html".
    const qsizetype dot = name.lastIndexOf('.') > 0 ? name.lastIndexOf('.') : name.size();
    const QString stem = name.left(dot);
    const QString extension = name.mid(dot);
    // Each try starts again from the stem: after "rates.html", a wanted "Rates.html" becomes
    // "Rates (2).html", and the next one "Rates (3).html".
    for (int number = 2; taken.contains(name.toCaseFolded()); ++number) {
        name = stem + QString(" (%1)").arg(number) + extension;
    }
    taken.insert(name.toCaseFolded());
    return name;
}

}  // namespace zq
