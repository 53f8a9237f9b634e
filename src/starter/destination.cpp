#include "starter/destination.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/os/files.h"
#include "tariff/schema.h"

namespace zq {

bool HoldsDatabase(const QString& folder) {
    return !folder.isEmpty() && QFile::exists(PathIn(folder, kContainerFile));
}

QString ProposedDestination(const AppMisc& app) {
    const QString stored = app.DatabaseFolder();
    return stored.isEmpty() ? QDir::home().filePath("ZEMB/ZQdata/") : stored;
}

QString DestinationPath(const AppMisc& app, const QString& typed) {
    if (typed.trimmed().isEmpty()) {
        return {};
    }
    const QString path = QDir::cleanPath(QDir(app.cStartDir).absoluteFilePath(typed.trimmed()));
    return path.endsWith('/') ? path : path + '/';
}

void AdoptDatabaseIn(const AppMisc& app, const QString& folder) {
    if (HoldsDatabase(folder)) {
        app.SetDatabaseFolder(folder);
    }
}

bool CreateDestination(Prompter& prompter, const QString& folder) {
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        return true;
    }
    prompter.Tell({"Bad Directory Name",
                   "   Directory Name Invalid. Please enter a valid\n"
                   "Directory Name. Examples:\n\n"
                   "     c:\\tariff\\data\\\n\n"
                   "     n:\\tariff\\data\\\n\n"
                   "     x:\\tariff\\networkdrive\\data\\\n\n"
                   "Note: some characters are not allowed. For example:\n"
                   "?* cannot be used in a directory name."});
    return false;
}

bool ValidateDestination(AppMisc& app, const QString& folder) {
    if (folder.isEmpty() || QFileInfo(folder).isDir()) {
        AdoptDatabaseIn(app, folder);
        return true;
    }
    return app.prompter.Confirm({"Destination Directory",
                                 "The specified directory does not exist\nDo you want to create it?",
                                 Icon::Question}) &&
           CreateDestination(app.prompter, folder);
}

}  // namespace zq
