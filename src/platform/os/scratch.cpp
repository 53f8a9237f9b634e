#include "platform/os/scratch.h"

#include <unistd.h>

#include <QDateTime>
#include <QFileInfo>

#include "platform/os/byte_locks.h"
#include "platform/os/error.h"

namespace zq {
namespace {

constexpr auto kPrefix = "ZQ-";
/// A file inside the folder that its owner holds locked.
constexpr auto kOwnerFile = ".owner";
/// Longer than any program takes between making a folder and locking it.
constexpr qint64 kYoungestAbandoned = 60;

}  // namespace

ProgramScratch::ProgramScratch(const QString& purpose, const QString& parent)
    : folder(QDir(parent).filePath(kPrefix + purpose + "-XXXXXX")) {
    if (!folder.isValid()) {
        throw Error(ErrorKind::Outside, ErrorNumber::CannotWrite,
                    "Could not create a working folder: " + folder.errorString(), parent);
    }
    owner = std::make_unique<ByteLocks>(folder.filePath(kOwnerFile));
    if (!owner->TryLock(0, 1, ByteLocks::Mode::Exclusive)) {
        throw Error(ErrorKind::Outside, ErrorNumber::CannotWrite,
                    "Could not hold the working folder " + folder.path(), folder.path());
    }
}

// The folder goes before its lock does, so that no other program takes it for one left behind meanwhile.
ProgramScratch::~ProgramScratch() {
    folder.remove();
}

int RemoveAbandonedScratch(const QString& parent) {
    int removed = 0;
    CatchOutside(
        [&] {
            const QDateTime young = QDateTime::currentDateTimeUtc().addSecs(-kYoungestAbandoned);
            for (const QFileInfo& entry : QDir(parent).entryInfoList(
                     {QString(kPrefix) + "*"}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
                const QFileInfo lock(QDir(entry.filePath()).filePath(kOwnerFile));
                if (entry.ownerId() != geteuid() || !lock.isFile() || lock.isSymLink() ||
                    lock.ownerId() != geteuid() || lock.lastModified().toUTC() > young) {
                    continue;
                }
                ByteLocks test(lock.filePath());
                if (test.TryLock(0, 1, ByteLocks::Mode::Exclusive) &&
                    QDir(entry.filePath()).removeRecursively()) {
                    ++removed;
                }
            }
        },
        [](const Error&) {
            // What cannot be cleared now is tried again at the next start.
        });
    return removed;
}

}  // namespace zq
