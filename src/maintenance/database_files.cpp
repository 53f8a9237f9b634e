/*
 * Lists the files of the database folder in a state fit for archiving, and swaps the contents of a
 * zip in for them. A replacement closes the database, locks the containers, unpacks into a scratch
 * folder, checks the result and rebuilds its text indexes there, and only then moves the old and
 * new files. Until the new container is in place, Moves can put back what was moved. When a
 * replacement fails, ReplaceDatabase reopens the database if it was open before.
 */
#include "maintenance/database_files.h"

#include "maintenance/database_open.h"
#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "tariff/records.h"
#include "tariff/schema.h"

namespace zq {
namespace {

constexpr const char* kContainers[] = {kContainerFile, kPublishedContainerFile};
constexpr const char* kIndispensableTables[] = {Container::kCatalogue, TariffRow::kTable,
                                                FilingRow::kTable,     ApprovedRow::kTable,
                                                ProposedRow::kTable,   CompanyRow::kTable};
/// What SQLite keeps beside a container. It would do damage beside any other.
constexpr const char* kJournals[] = {"*.DBC-journal", "*.DBC-wal", "*.DBC-shm"};

bool IsNamedAnyOf(const QString& path, const auto& patterns) {
    return std::ranges::any_of(patterns, [name = PlainFileName(path)](const QString& pattern) {
        return MatchesPattern(name, pattern);
    });
}

QStringList WithoutWorkingFiles(QStringList paths) {
    paths.removeIf([](const QString& path) {
        return IsNamedAnyOf(path, kJournals) || MatchesPattern(path, QString("*.DBC") + LockFile::kSuffix);
    });
    return paths;
}

QString SnapshotOf(Desktop& desktop, const QString& path, const QString& scratchFolder) {
    const QString copy = PathIn(scratchFolder, PlainFileName(path));
    // Compared as QFileInfo, so that two spellings of one path still count as the same file. The
    // open database is then copied through its own connection instead of a second one.
    if (desktop.HasDatabase() && QFileInfo(desktop.Database().Path()) == QFileInfo(path)) {
        desktop.Database().Snapshot(copy);
        return copy;
    }
    try {
        Container::Open(path, desktop.clock).Snapshot(copy);
        return copy;
    } catch (const Error& error) {
        // A damaged container is archived as it lies, so that Support can look at it.
        if (error.kind != ErrorKind::DatabaseFile) {
            throw;
        }
        return path;
    }
}

/// Nothing while someone else has the container open.
std::optional<Lock> HaveToOurselves(const QString& container, Clock& clock) {
    return LockClosedContainer(container, clock);
}

/// Moves files, and moves them all back unless it is told to keep them where they are.
class Moves {
public:
    Moves() = default;
    Moves(const Moves&) = delete;
    Moves& operator=(const Moves&) = delete;
    ~Moves() {
        // Undone from last to first: when an old file went aside and a new one took its name, the
        // new one must leave before the old returns, since QFile::rename does not overwrite.
        for (auto move = made.rbegin(); move != made.rend(); ++move) {
            QFile::rename(move->second, move->first);
        }
    }

    void Make(const QString& from, const QString& to) {
        MoveOver(from, to);
        made.emplace_back(from, to);
    }
    void Keep() { made.clear(); }

private:
    std::vector<std::pair<QString, QString>> made;
};

// The container is replaced last and in one step, so that there is a whole database at every moment.
void SwapIn(const QStringList& files, const QString& container, const QStringList& obsolete) {
    const QString folder = QFileInfo(container).path();
    // Declared before moves, so it is destroyed after it: on a failure the old files are moved
    // back before the temporary folder deletes itself. On success they vanish with it.
    const QTemporaryDir aside = ScratchIn(folder);
    Moves moves;
    for (const QString& old : FilesIn(folder)) {
        const bool replaced = std::ranges::any_of(files, [name = PlainFileName(old)](const QString& file) {
            return PlainFileName(file).compare(name, Qt::CaseInsensitive) == 0;
        });
        if (old != container && (replaced || IsNamedAnyOf(old, obsolete) || IsNamedAnyOf(old, kJournals))) {
            moves.Make(old, aside.filePath(PlainFileName(old)));
        }
    }
    QString newContainer;
    for (const QString& file : files) {
        if (MatchesPattern(PlainFileName(file), kContainerFile)) {
            newContainer = file;
        } else {
            moves.Make(file, PathIn(folder, PlainFileName(file)));
        }
    }
    if (QFile::exists(container)) {
        // Whoever could write the old one must be able to write the new one, whatever our umask.
        QFile::setPermissions(newContainer, QFile::permissions(container));
    }
    MoveOver(newContainer, container);
    // Only now: a throw from MoveOver above must still find the list filled when moves is
    // destroyed.
    moves.Keep();
}

bool UnpackAndSwap(Desktop& desktop, const QString& zip, const ZipOptions& options,
                   const QStringList& obsolete) {
    const QString& folder = desktop.context.cDBDir;
    const QTemporaryDir unpacked = ScratchIn(folder);
    const QString container = PathIn(folder, kContainerFile);
    const QString published = PathIn(folder, kPublishedContainerFile);
    // Both locks are held until the function returns, thus across the swap. A published twin that
    // does not exist gets an empty Lock, so that its absence does not read as being in use.
    const std::optional<Lock> locks[] = {
        HaveToOurselves(container, desktop.clock),
        QFile::exists(published) ? HaveToOurselves(published, desktop.clock) : std::optional(Lock())};
    if (!locks[0] || !locks[1]) {
        return false;
    }

    const QStringList members = Unzip(zip, unpacked.path(), "*", options);
    const QStringList files = WithoutWorkingFiles(members);
    // Journals and lock files from the zip are deleted before anything opens the unpacked
    // container, or SQLite could take a journal for its own.
    for (const QString& member : members) {
        if (!files.contains(member)) {
            QFile::remove(member);
        }
    }
    // The published twin alone is not enough here, though RequireSoundDatabase would accept it,
    // because SwapIn needs a container of this name to put in last.
    if (!QFile::exists(PathIn(unpacked.path(), kContainerFile))) {
        throw Error(ErrorKind::Outside, ErrorNumber::BadFormat,
                    QString("%1 does not hold %2.").arg(zip, kContainerFile), zip);
    }
    // Both steps work on the unpacked copy, so a throw leaves the files in the database folder
    // untouched.
    RequireSoundDatabase(files, desktop.clock);
    RebuildTextIndexes(PathIn(unpacked.path(), kContainerFile), desktop.clock);
    SwapIn(files, container, obsolete);
    return true;
}

}  // namespace

void RebuildTextIndexes(const QString& path, Clock& clock) {
    Container database = Container::Open(path, clock);
    if (!database.Transact([&] { database.RebuildTextIndexes(); })) {
        throw Error(ErrorKind::Outside, ErrorNumber::DatabaseBusy, QString("%1 is in use.").arg(path), path);
    }
}

QStringList SnapshotFiles(Desktop& desktop, const QString& scratchFolder) {
    QStringList files = WithoutWorkingFiles(FilesIn(desktop.context.cDBDir));
    for (QString& file : files) {
        if (IsNamedAnyOf(file, kContainers)) {
            file = SnapshotOf(desktop, file, scratchFolder);
        }
    }
    return files;
}

void RequireSoundDatabase(const QStringList& files, Clock& clock) {
    for (const char* name : kContainers) {
        const auto path = std::ranges::find_if(
            files, [&](const QString& file) { return MatchesPattern(PlainFileName(file), name); });
        if (path == files.end()) {
            continue;
        }
        Container database = Container::OpenPackage(*path, clock);
        const auto has = [&](const char* table) { return database.HasTable(table); };
        // The first container present decides: if it fails, the published twin is not tried.
        // IsSound comes first, so that tables are looked up only in a file that passed it.
        if (database.IsSound() && std::ranges::all_of(kIndispensableTables, has) &&
            HasOurProcedures(database)) {
            return;
        }
        break;
    }
    throw Error(ErrorKind::Outside, ErrorNumber::BadFormat, "The files do not hold a sound tariff database.");
}

bool ReplaceDatabase(Desktop& desktop, const QString& zip, const ZipOptions& options,
                     const QStringList& obsolete) {
    const bool wasOpen = desktop.HasDatabase();
    desktop.CloseDatabase();
    // Needed on both failure paths, the false result and the throw; after success the database
    // stays closed for the caller to open. If reopening fails too, lAppOK2Run is cleared.
    const auto reopen = [&] {
        if (wasOpen && !OpenContainer(desktop)) {
            desktop.app.lAppOK2Run = false;
        }
    };
    try {
        if (!UnpackAndSwap(desktop, zip, options, obsolete)) {
            reopen();
            return false;
        }
    } catch (const Error&) {
        reopen();
        throw;
    }
    return true;
}

}  // namespace zq
