/*
 * Holds a name for this user through an exclusive lock on a file named after it in the runtime
 * folder.
 */
#include "platform/os/instance_guard.h"

#include <QDir>
#include <QStandardPaths>

#include "platform/os/error.h"

namespace zq {

InstanceGuard::InstanceGuard(const QString& name) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        return;
    }
    CatchOutside(
        [&] {
            // Percent-encoding keeps a slash in the name from being read as a folder.
            file.emplace(QDir(folder).filePath(name.toUtf8().toPercentEncoding() + ".instance"));
            taken = !file->TryLock(0, 1, ByteLocks::Mode::Exclusive);
        },
        [&](const Error& error) { qWarning("%s", error.what()); });
}

}  // namespace zq
