#include "platform/os/folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/os/error.h"
#include "platform/os/files.h"

namespace zq {

bool MatchesPattern(const QString& name, const QString& pattern) {
    if (pattern == "*" || pattern == "*.*") {
        return true;
    }
    // Qt's own wildcards would take brackets in a name for a set of characters.
    const QString expression = QRegularExpression::escape(pattern).replace("\\*", ".*").replace("\\?", ".");
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption)
        .match(name)
        .hasMatch();
}

QStringList FilesIn(const QString& folder, const QString& pattern) {
    if (folder.isEmpty()) {
        return {};  // to Qt, that would be the current folder
    }
    const QDir dir(folder);
    QStringList paths;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase)) {
        if (MatchesPattern(name, pattern)) {
            paths << dir.filePath(name);
        }
    }
    return paths;
}

bool EraseFiles(const QString& folder, const QString& pattern) {
    bool allGone = true;
    for (const QString& path : FilesIn(folder, pattern)) {
        allGone = QFile::remove(path) && allGone;
    }
    return allGone;
}

void MoveOver(const QString& source, const QString& target) {
    std::error_code failure;
    std::filesystem::rename(QFileInfo(source).filesystemFilePath(), QFileInfo(target).filesystemFilePath(),
                            failure);
    if (failure) {
        throw Error(ErrorKind::Outside, ErrorNumber::CannotWrite,
                    QString("Could not write %1: %2").arg(target, QString::fromStdString(failure.message())),
                    target);
    }
}

namespace {

/// Hands over each entry of a folder with whether it is a file, as the listing gives it where it can, a link
/// followed. Says whether the folder could be read to its end.
bool ListEntries(const QString& folder, const std::function<void(const QString&, bool)>& visit) {
    std::error_code failure;
    for (std::filesystem::directory_iterator entry(QFileInfo(folder).filesystemFilePath(), failure), end;
         !failure && entry != end; entry.increment(failure)) {
        std::error_code unknown;
        visit(QFile::decodeName(entry->path().filename().c_str()), entry->is_regular_file(unknown));
    }
    return !failure;
}

}  // namespace

QTemporaryDir ScratchIn(const QString& folder) {
    QTemporaryDir scratch(QDir(folder).absoluteFilePath("scratch-XXXXXX"));
    if (folder.isEmpty() || !scratch.isValid()) {
        throw Error(ErrorKind::Outside, ErrorNumber::CannotWrite,
                    QString("Could not write into %1: %2").arg(folder, scratch.errorString()), folder);
    }
    return scratch;
}

StagedFiles::StagedFiles(const QString& folder) : folder(folder), scratch(ScratchIn(folder)) {}

QString StagedFiles::Path(const QString& name) {
    const std::scoped_lock lock(naming);
    names << name;
    return scratch.filePath(name);
}

// A staged file needs no sync and no replacing of its own, which on a share would be round trips for each
// file of a set of thousands: nobody reads the scratch folder, and it goes whole when the set fails.
void StagedFiles::Write(const QString& name, const QByteArray& content) {
    errno = 0;
    QFile file(Path(name));
    // The flush notices a full disk behind the buffer.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush()) {
        FailToWrite(file);
    }
}

// The pages were written without syncs of their own; one sync of the whole file system makes them durable
// before any takes the place of a good file, so that a power cut after the renames cannot leave empty or
// torn files where good ones stood.
void StagedFiles::SyncStaged() const {
    const int handle =
        ::open(QFile::encodeName(scratch.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = handle >= 0 && ::syncfs(handle) == 0;
    const int failure = errno;
    if (handle >= 0) {
        ::close(handle);
    }
    if (!synced) {
        throw Error(ErrorKind::Outside, ErrorNumber::CannotWrite,
                    QString("Could not write %1: %2")
                        .arg(scratch.path(), QString::fromLocal8Bit(std::strerror(failure))),
                    scratch.path());
    }
}

QString StagedFiles::AsPlaced(const QString& text) const {
    return QString(text).replace(scratch.path(), QDir(folder).path());
}

void StagedFiles::WriteAndPlace(const std::function<void()>& write) {
    try {
        write();
        PutInPlace();
    } catch (const Error& error) {
        Error placed = error.Rephrased(AsPlaced(error.Text()));
        placed.subject = AsPlaced(error.subject);
        throw placed;
    }
}

namespace {

/// Whether a renaming with flags failed only because the file system does not offer them, as many network
/// shares do not.
bool FlagsRefused(int failure) {
    return failure == EINVAL || failure == ENOSYS || failure == EOPNOTSUPP;  // ENOTSUP is the same number
}

/// Renames with the system's flags; gives 0, else the system's error number.
int RenameWith(const QString& source, const QString& target, unsigned flags) {
    return ::renameat2(AT_FDCWD, QFile::encodeName(source).constData(), AT_FDCWD,
                       QFile::encodeName(target).constData(), flags) == 0
               ? 0
               : errno;
}

[[noreturn]] void FailToPlace(const QString& target, int failure) {
    // A folder, or a link to one, is told as what it is rather than as a name already taken.
    if (failure == EEXIST && QFileInfo(target).isDir()) {
        failure = EISDIR;
    }
    throw Error(ErrorKind::Outside, ErrorNumber::CannotWrite,
                QString("Could not write %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(failure))),
                target);
}

/// How one staged file took its place, so that an undo can bring back what stood there.
struct Placing {
    QString staged;
    QString target;
    bool exchanged = false;  ///< The old file waits at `staged`, and one exchange brings it back.
    QString aside;           ///< Else where the old file waits, if there was one.
    bool placed = false;
};

/// Brings back what stood before a placing, and says whether it could.
bool Undo(const Placing& step) {
    if (step.exchanged) {
        return RenameWith(step.staged, step.target, RENAME_EXCHANGE) == 0;
    }
    bool undone = !step.placed || QFile::remove(step.target);
    if (!step.aside.isEmpty()) {
        undone = QFile::rename(step.aside, step.target) && undone;
    }
    return undone;
}

/// Puts staged files in place one after another, as the file system allows.
///
/// Where a file stands, the staged file and the old one change places in one call: the old one then waits in
/// the scratch folder under the staged name, goes with it when the set is in place, and one call more brings
/// it back. Where nothing stands, the new file may take no name that another program has taken since the
/// folder was read: that program's file would be lost without a word, so the set fails whole and says why. A
/// file system that offers neither, as many shares do not, says so at its first call; the files are then
/// moved as before, the old one aside into the scratch folder and the new one into its place.
class Placer {
public:
    explicit Placer(const QTemporaryDir& scratch) : scratch(scratch) {}

    void Place(Placing& step, bool replaces) {
        if (flagsOffered) {
            const int failure =
                RenameWith(step.staged, step.target, replaces ? RENAME_EXCHANGE : RENAME_NOREPLACE);
            if (failure == 0) {
                step.exchanged = replaces;
                step.placed = true;
                return;
            }
            if (!FlagsRefused(failure)) {
                FailToPlace(step.target, failure);
            }
            flagsOffered = false;
        }
        if (replaces) {
            const QString aside = scratch.filePath(".replaced");
            if (movedAside == 0) {
                QDir().mkpath(aside);
            }
            // Named only once the old file is there, so that an undo looks for no file that never moved.
            const QString waiting = QDir(aside).filePath(QString::number(++movedAside));
            MoveOver(step.target, waiting);
            step.aside = waiting;
        }
        MoveOver(step.staged, step.target);
        step.placed = true;
    }

private:
    const QTemporaryDir& scratch;
    bool flagsOffered = true;
    int movedAside = 0;
};

/// The placing whose old entry, waiting in the scratch folder, is not a file, if one is: another program put
/// a folder, or a link that leads to no file, where a file stood after the target folder was read, and it
/// would go with the scratch folder.
const Placing* FolderTakenAside(const QString& scratch, const std::vector<Placing>& done) {
    QHash<QString, const Placing*> waiting;
    bool exchanged = false;
    bool movedAside = false;
    for (const Placing& step : done) {
        if (step.exchanged) {
            waiting.insert(step.staged, &step);
            exchanged = true;
        } else if (!step.aside.isEmpty()) {
            waiting.insert(step.aside, &step);
            movedAside = true;
        }
    }
    const Placing* found = nullptr;
    const auto look = [&](const QString& folder) {
        ListEntries(folder, [&](const QString& entry, bool isFile) {
            if (const auto step = waiting.constFind(folder + '/' + entry);
                !isFile && step != waiting.cend()) {
                found = found != nullptr ? found : *step;
            }
        });
    };
    // Each listing is a round trip on a share, so only where an old file may wait.
    if (exchanged) {
        look(scratch);
    }
    if (movedAside) {
        look(scratch + "/.replaced");
    }
    return found;
}

}  // namespace

QStringList StagedFiles::PutInPlace() {
    SyncStaged();
    std::vector<Placing> done;
    auto undo = qScopeGuard([&] {
        bool restored = true;
        for (auto step = done.rbegin(); step != done.rend(); ++step) {
            restored = Undo(*step) && restored;
        }
        // An old file that could not go back waits in the scratch folder, which then stays with it.
        scratch.setAutoRemove(restored);
    });
    // The folder is read once, with the kind of each entry: reading it again for each file, as it fills, or
    // asking for each entry's kind, would make a set of thousands of files take minutes or round trips. A
    // name takes the file that stands there in any case, as PathIn gives it.
    const QDir target(folder);
    QHash<QString, bool> standing;  ///< Each entry, and whether it is a file.
    QHash<QString, QString> byFoldedName;
    const auto stands = [&](const QString& entry, bool isFile) {
        standing.insert(entry, isFile);
        if (const QString folded = entry.toCaseFolded(); !byFoldedName.contains(folded)) {
            byFoldedName.insert(folded, entry);
        }
    };
    // A folder that may be written but not read is asked about each name instead.
    const bool listed = ListEntries(folder, stands);
    const auto nameOf = [&](const QString& name) {
        const auto folded = byFoldedName.constFind(name.toCaseFolded());
        return standing.contains(name) || folded == byFoldedName.cend() ? name : *folded;
    };
    Placer placer(scratch);
    QStringList targets;
    for (const QString& name : names) {
        const QString placed = nameOf(name);
        Placing& step = done.emplace_back(Placing{scratch.filePath(name), target.filePath(placed)});
        // What is not a file, a folder or a link to one among them, is never replaced.
        if (standing.contains(placed) && !standing.value(placed)) {
            FailToPlace(step.target, EEXIST);
        }
        placer.Place(step, standing.value(placed) || (!listed && QFileInfo(step.target).isFile()));
        stands(placed, true);
        targets << step.target;
    }
    // One listing more, so that the undo can bring such a folder back.
    if (const Placing* taken = FolderTakenAside(scratch.path(), done)) {
        // Told as it would be where it stood when the folder was read.
        FailToPlace(taken->target,
                    QFileInfo(taken->exchanged ? taken->staged : taken->aside).isDir() ? EISDIR : EEXIST);
    }
    // Renamed files are in place for good only once the folder that lists them is on the disk too.
    SyncFolder(folder);
    undo.dismiss();
    return targets;
}

bool CheckFullRights(const QString& folder) {
    return !FullRightsFault(folder);
}

std::optional<QString> FullRightsFault(const QString& folder) {
    const auto reason = [](const QString& told) {
        return errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : told;
    };
    if (!QFileInfo(folder).isDir()) {
        return QString::fromLocal8Bit(std::strerror(ENOTDIR));
    }
    const QByteArray sample = "Junk";
    const QString probe = QDir(folder).absoluteFilePath("rights-XXXXXX");
    errno = 0;
    QTemporaryFile file(probe);
    // Asking for the name makes the file a real entry of the folder; until then it is anonymous. The flush
    // notices a full disk behind the buffer.
    if (!file.open() || file.fileName().isEmpty() || file.write(sample) != sample.size() || !file.flush() ||
        !file.seek(0) || file.readAll() != sample || !file.remove()) {
        return reason(file.errorString());
    }
    errno = 0;
    QTemporaryDir subfolder(probe);
    if (!subfolder.isValid() || !subfolder.remove()) {
        return reason(subfolder.errorString());
    }
    return std::nullopt;
}

}  // namespace zq
