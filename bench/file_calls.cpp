/*
 * Records which pages of which database SQLite reads, by standing between SQLite and its default
 * file system. Open gives the path of a main database a number, Read notes that number with the
 * offset and length, and the calls go on to the file system below. ByObject later turns offsets
 * into pages and pages into the tables and indexes that own them. The totals by kind of call come
 * from ShareCallsSoFar instead.
 */
#include "file_calls.h"

#include <sqlite3.h>

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/tables/file_system_shim.h"
#include "system_calls.h"

namespace zq {
namespace {

// One process, one record: SQLite's file systems are process-wide too.
std::vector<FileCalls::Read> databaseReads;
// The position of a path is its number in CountingFile and FileCalls::Read, so entries are only
// ever added at the end.
std::vector<std::string> databasePaths;

// Looked up once, on the first call, which Install makes before it registers ours. A later lookup
// would find the counting file system itself, and its calls would come back to it without end.
sqlite3_vfs* Real() {
    static sqlite3_vfs* const real = sqlite3_vfs_find(nullptr);
    return real;
}

/// Our file, with the default file system's behind it.
struct CountingFile {
    ShimFile shim;
    int database;  ///< Its path in databasePaths; -1 for a journal or another file.
};

sqlite3_file* RealOf(sqlite3_file* file) {
    return FileBelow(file);
}

int Close(sqlite3_file* file) {
    return RealOf(file)->pMethods->xClose(RealOf(file));
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    // Noted before the call is passed on, so a read that fails counts too, with the length that
    // was asked for.
    if (const int database = reinterpret_cast<CountingFile*>(file)->database; database >= 0) {
        databaseReads.push_back({database, offset, amount});
    }
    return RealOf(file)->pMethods->xRead(RealOf(file), buffer, amount, offset);
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    return RealOf(file)->pMethods->xWrite(RealOf(file), buffer, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    return RealOf(file)->pMethods->xTruncate(RealOf(file), size);
}

int Sync(sqlite3_file* file, int flags) {
    return RealOf(file)->pMethods->xSync(RealOf(file), flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    return RealOf(file)->pMethods->xFileSize(RealOf(file), size);
}

int Lock(sqlite3_file* file, int level) {
    return RealOf(file)->pMethods->xLock(RealOf(file), level);
}

int Unlock(sqlite3_file* file, int level) {
    return RealOf(file)->pMethods->xUnlock(RealOf(file), level);
}

int CheckReservedLock(sqlite3_file* file, int* reserved) {
    return RealOf(file)->pMethods->xCheckReservedLock(RealOf(file), reserved);
}

// The rest asks nothing of the disk, or serves only the write-ahead log and memory mapping, which the program
// does not use.
int FileControl(sqlite3_file* file, int operation, void* argument) {
    return RealOf(file)->pMethods->xFileControl(RealOf(file), operation, argument);
}

constexpr sqlite3_io_methods kMethods = {
    .iVersion = 1,
    .xClose = Close,
    .xRead = Read,
    .xWrite = Write,
    .xTruncate = Truncate,
    .xSync = Sync,
    .xFileSize = FileSize,
    .xLock = Lock,
    .xUnlock = Unlock,
    .xCheckReservedLock = CheckReservedLock,
    .xFileControl = FileControl,
    .xSectorSize = SectorSizeBelow,
    .xDeviceCharacteristics = DeviceCharacteristicsBelow,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* ours = reinterpret_cast<CountingFile*>(file);
    // SQLite hands over raw memory, so the number is set even for files that skip the block below.
    ours->database = -1;
    if ((flags & SQLITE_OPEN_MAIN_DB) != 0 && name != nullptr) {
        const auto known = std::ranges::find(databasePaths, std::string(name));
        // Worked out before emplace_back, which may move the elements and invalidate the iterator.
        // With two paths known, a third gets the number 2.
        ours->database = static_cast<int>(known - databasePaths.begin());
        if (known == databasePaths.end()) {
            databasePaths.emplace_back(name);
        }
    }
    return OpenBelow(*Real(), name, file, static_cast<int>(sizeof(CountingFile)), flags, outFlags, kMethods);
}

int Delete(sqlite3_vfs*, const char* name, int syncFolder) {
    return Real()->xDelete(Real(), name, syncFolder);
}

int Access(sqlite3_vfs*, const char* name, int flags, int* result) {
    return Real()->xAccess(Real(), name, flags, result);
}

}  // namespace

void FileCalls::Install() {
    // Static because SQLite keeps the pointer while the file system is registered.
    static sqlite3_vfs counting = [] {
        sqlite3_vfs made{};
        PassOnTheRest(made, *Real(), static_cast<int>(sizeof(CountingFile)));
        made.zName = "counting";
        made.xOpen = Open;
        made.xDelete = Delete;
        made.xAccess = Access;
        return made;
    }();
    if (sqlite3_vfs_register(&counting, 1) != SQLITE_OK) {
        throw std::runtime_error("The counting file system could not be installed.");
    }
}

FileCalls FileCalls::SoFar() {
    const ShareCalls calls = ShareCallsSoFar();
    return {calls.reads, calls.writes, calls.syncs, calls.locks, calls.other};
}

const std::vector<FileCalls::Read>& FileCalls::DatabaseReads() {
    // Later reads add to this same vector and may move its elements, so a caller should keep an
    // index or a copy, not an iterator.
    return databaseReads;
}

// Asks dbstat who owns each page as the file is now. Once Install has run, that query is itself
// noted in DatabaseReads, so the span has to be over a copy.
std::map<QString, qint64> FileCalls::ByObject(const QString& path, std::span<const Read> reads) {
    std::map<qint64, QString> owners;
    qint64 pageSize = 0;
    sqlite3* database = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &database, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database, "SELECT pageno, name, pgsize FROM dbstat", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        owners[sqlite3_column_int64(statement, 0)] =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
        pageSize = sqlite3_column_int64(statement, 2);
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
    std::map<QString, qint64> byObject;
    const std::string canonical = QFileInfo(path).canonicalFilePath().toStdString();
    for (const auto& [database, offset, amount] : reads) {
        if (databasePaths[database] != canonical) {
            continue;
        }
        // SQLite counts pages from 1: with pages of 4,096 bytes, offset 8,192 is page 3. Without a
        // row from dbstat the size stays 0, which must not be divided by.
        const qint64 page = pageSize > 0 ? offset / pageSize + 1 : 0;
        // The header of the file is read on its own, to learn whether a colleague has changed it.
        ++byObject[amount < pageSize       ? QString("header")
                   : owners.contains(page) ? owners[page]
                                           : QString("free pages")];
    }
    return byObject;
}

}  // namespace zq
