#include "tariff/desktop_checks.h"

#include <QDir>
#include <QFileInfo>

#include "platform/os/error.h"

namespace zq {
namespace {

// Spelled as the log has them.
constexpr const char* kCoreTables[] = {"ZQ_approved", "ZQ_S0_RESPONDENT_ID", "ZQ_TARIFFS",
                                       "ZQ_UNDER_REVISION"};
constexpr const char* kWorkingFolders[] = {"temp",    AppMisc::kDownloadFolder, "dbsend",
                                           "compare", AppMisc::kStagingFolder,  "sending"};

/// A damaged table is what this looks for: the program then runs restricted, so that a restore can mend it.
bool CanRead(Desktop& desktop, const QString& table) {
    if (!desktop.HasDatabase()) {
        return false;
    }
    try {
        std::ignore = desktop.Database().Exists(table, {});
        return true;
    } catch (const Error& error) {
        if (error.kind == ErrorKind::Program) {
            throw;
        }
        return false;
    }
}

// One spelling for each folder, so that neither a final slash nor a link leads past the check.
QString Resolved(const QString& folder) {
    const QFileInfo entry(folder.trimmed());
    return entry.exists() ? entry.canonicalFilePath() : QDir::cleanPath(entry.absoluteFilePath());
}

}  // namespace

bool TablesOK2Open(Desktop& desktop) {
    bool allOpen = true;
    for (const QString table : kCoreTables) {
        if (!CanRead(desktop, table)) {
            desktop.app.Write2Log(table + " could not be opened");
            desktop.app.lAppOK2Run = false;
            allOpen = false;
        }
    }
    return allOpen;
}

bool IsSameFolder(const QString& one, const QString& other) {
    return Resolved(one).compare(Resolved(other), Qt::CaseInsensitive) == 0;
}

bool IsWorkingFolder(const AppMisc& app, const QString& folder) {
    return IsSameFolder(folder, app.cStartDir) || std::ranges::any_of(kWorkingFolders, [&](const char* name) {
               return IsSameFolder(folder, app.Path(name));
           });
}

bool IsSystemFolder(const Desktop& desktop, const QString& folder) {
    return IsWorkingFolder(desktop.app, folder) || IsSameFolder(folder, desktop.context.cDBDir);
}

bool MayReceiveOutput(const Desktop& desktop, const QString& folder) {
    return !folder.trimmed().isEmpty() && !QDir(Resolved(folder)).isRoot() &&
           !IsSystemFolder(desktop, folder);
}

bool DirectoryChoiceValidate(Desktop& desktop, const QString& folder) {
    if (MayReceiveOutput(desktop, folder)) {
        return true;
    }
    desktop.prompter.Tell({"Cannot use specified directory",
                           "  The selected directory is invalid is not allowed as a destination. The\n"
                           "program directory, some of the subdirectories there, and the database \n"
                           "directory should generally not be chosen as a place to store files\n"
                           "which are not a direct part of the Vorpash system.\n\n"
                           "  Please choose a different directory.",
                           Icon::Stop});
    return false;
}

}  // namespace zq
