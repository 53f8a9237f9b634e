#include "tariff/desktop_checks.h"

#include <QDir>
#include <QFileInfo>

#include "platform/os/error.h"

namespace zq {
namespace {

// Spelled as the log has them.
constexpr const char* kCoreTables[] = {"ZQ_approved", "ZQ_S0_RESPONDENT_ID", "ZQ_TARIFFS",
                                       "ZQ_UNDER_REVISION"};
constexpr const char* kWorkingFolders[] = {"temp", "tmpdown", "dbsend", "compare", "specupdate", "sending"};

bool CanRead(Desktop& desktop, const QString& table) {
    try {
        std::ignore = desktop.Database().Exists(table, {});
        return true;
    } catch (const Error&) {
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

bool DirectoryChoiceValidate(Desktop& desktop, const QString& folder) {
    QStringList reserved{Resolved(desktop.app.cStartDir), Resolved(desktop.context.cDBDir)};
    for (const char* name : kWorkingFolders) {
        reserved << Resolved(desktop.app.Path(name));
    }
    const QString chosen = Resolved(folder);
    if (!folder.trimmed().isEmpty() && !QDir(chosen).isRoot() &&
        !reserved.contains(chosen, Qt::CaseInsensitive)) {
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
