#include "platform/tables/gathered_writes.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/os/error.h"
#include "platform/tables/file_system_shim.h"
#include "platform/tables/read_ahead.h"

// Why gathering is safe. SQLite keeps the old content of each page in the rollback journal before it writes
// the page into the database, and in between it syncs the journal: the database file is written only once the
// journal is on the disk. Until a sync the system may keep a file's writes in any order, or lose any of them,
// so SQLite relies on none of them until it syncs. Here a file's consecutive writes are held only as long as
// nothing else happens to the files: before any write elsewhere, truncation, sync, lock or unlock of any
// file, before the file is read, sized, closed or deleted, and before a file is opened or tested, they go to
// the system in SQLite's order. Only reads of other files pass them, and reads change nothing; a reader of
// the same database in this process must first take a lock, which the writer's exclusive lock refuses until
// it gives it up. So at any moment the files are as SQLite would have left them had it stopped before its
// last few writes: a process killed with journal writes held leaves a journal without those pages and the
// database as it was; killed with database writes held, it leaves a synced journal that undoes the pages
// written before them, as a kill just before those writes would have. A colleague never reads this journal
// while it grows: it is hot only once its writer has no lock on the database left, and the writer holds one
// throughout.

namespace zq {
namespace {

/// A page and its record in the journal take three writes; this many bytes take one. It is the most that the
/// default file system writes in one call: it would drop the higher bits of a larger count.
constexpr size_t kMostGathered = 0x1FFFF;

sqlite3_vfs* Real() {
    static sqlite3_vfs* const real = sqlite3_vfs_find(nullptr);
    return real;
}

struct GatheringFile {
    ShimFile shim;
    bool isJournal;
    bool isDatabase;
    /// The failure of writes that SQLite was told had succeeded. The journal then lacks pages that SQLite
    /// needs to undo its transaction in its own cache, so every later call on the journal fails too: SQLite
    /// then no longer trusts that cache, and reads the database afresh, which was not written. The database
    /// then lacks pages of the transaction: the next call on it that SQLite heeds fails, so that the
    /// transaction cannot commit and is undone from its journal, which holds those pages as they were.
    int failure;
    /// Whether the database is locked, and whether that lock was raised for writing since it was taken.
    bool locked;
    bool writing;
    std::int64_t readTransactions;
    /// A database's reads ahead, owned here: SQLite gives the file's memory and no constructor runs in it.
    ReadAhead* ahead;

    [[nodiscard]] bool Gathers() const { return isJournal || isDatabase; }
};

GatheringFile* Ours(sqlite3_file* file) {
    return reinterpret_cast<GatheringFile*>(file);
}

sqlite3_file* RealOf(sqlite3_file* file) {
    return FileBelow(file);
}

/// The writes gathered: at most one file has any, since a write to another file hands them over first.
struct Gathered {
    std::mutex mutex;
    GatheringFile* file = nullptr;
    sqlite3_int64 start = 0;
    std::vector<char> bytes;

    /// Writes them, and leaves their failure with their file. Says whether that was a database's.
    bool HandOverLocked() {
        if (file == nullptr) {
            return false;
        }
        GatheringFile* target = std::exchange(file, nullptr);
        const int result = target->shim.real->pMethods->xWrite(target->shim.real, bytes.data(),
                                                               static_cast<int>(bytes.size()), start);
        bytes.clear();
        if (result != SQLITE_OK) {
            target->failure = result;
        }
        return result != SQLITE_OK && target->isDatabase;
    }
};

Gathered& Pending() {
    static Gathered pending;
    return pending;
}

/// What a call on the file meets once the writes gathered are handed over: the failure of writes of its own
/// that SQLite was told had succeeded. A database's is told once to a call whose result SQLite `heeds`.
[[nodiscard]] int FailureLocked(GatheringFile* file, bool heeds) {
    const int failure = file->failure;
    if (file->isDatabase && heeds) {
        file->failure = SQLITE_OK;
    }
    return failure;
}

/// Hands the writes gathered over before a call on `file`. Their failure is the file's only when they were
/// its own: another file's call still goes ahead, since that file needs nothing from them. Refused, the
/// unlock of an unrelated database would have left the lock held that SQLite then believes to have given up.
[[nodiscard]] int HandOverBefore(sqlite3_file* file, bool heeds = true) {
    Gathered& pending = Pending();
    const std::scoped_lock guard(pending.mutex);
    std::ignore = pending.HandOverLocked();
    return FailureLocked(Ours(file), heeds);
}

/// Hands them over before a call on a name, and says whether they were a database's that failed.
bool HandOverBeforeName() {
    Gathered& pending = Pending();
    const std::scoped_lock guard(pending.mutex);
    return pending.HandOverLocked();
}

/// Calls the default file system's method after the writes gathered have gone.
template <class Method, class... Arguments>
int After(sqlite3_file* file, Method method, Arguments... arguments) {
    if (const int failure = HandOverBefore(file); failure != SQLITE_OK) {
        return failure;
    }
    return (RealOf(file)->pMethods->*method)(RealOf(file), arguments...);
}

// Closing and unlocking happen whatever failed, or the file or its lock would stay with no one to give it up.
int Close(sqlite3_file* file) {
    const int failure = HandOverBefore(file);
    const int closed = RealOf(file)->pMethods->xClose(RealOf(file));
    delete std::exchange(Ours(file)->ahead, nullptr);
    return failure != SQLITE_OK ? failure : closed;
}

int Unlock(sqlite3_file* file, int level) {
    const int failure = HandOverBefore(file);
    const int unlocked = RealOf(file)->pMethods->xUnlock(RealOf(file), level);
    GatheringFile* ours = Ours(file);
    if (level == SQLITE_LOCK_NONE) {
        // A colleague may write from now on, whether or not the system gave the lock up.
        if (ours->ahead != nullptr) {
            ours->ahead->Forget();
        }
        if (std::exchange(ours->locked, false) && !std::exchange(ours->writing, false)) {
            ++ours->readTransactions;
        }
    }
    return failure != SQLITE_OK ? failure : unlocked;
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    Gathered& pending = Pending();
    {
        const std::scoped_lock guard(pending.mutex);
        if (pending.file == Ours(file)) {
            std::ignore = pending.HandOverLocked();
        }
        if (const int failure = FailureLocked(Ours(file), true); failure != SQLITE_OK) {
            return failure;
        }
    }
    GatheringFile* ours = Ours(file);
    if (ours->ahead != nullptr) {
        return ours->ahead->Read(RealOf(file), buffer, amount, offset);
    }
    return RealOf(file)->pMethods->xRead(RealOf(file), buffer, amount, offset);
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    GatheringFile* ours = Ours(file);
    Gathered& pending = Pending();
    const auto size = static_cast<size_t>(amount);
    const auto* bytes = static_cast<const char*>(buffer);
    if (ours->ahead != nullptr) {
        ours->ahead->Wrote(offset, amount);
    }
    {
        const std::scoped_lock guard(pending.mutex);
        const bool continues = pending.file == ours &&
                               offset == pending.start + static_cast<sqlite3_int64>(pending.bytes.size());
        if (continues && pending.bytes.size() + size <= kMostGathered) {
            pending.bytes.insert(pending.bytes.end(), bytes, bytes + size);
            return SQLITE_OK;
        }
        std::ignore = pending.HandOverLocked();
        if (const int failure = FailureLocked(ours, true); failure != SQLITE_OK) {
            return failure;
        }
        if (ours->Gathers() && size < kMostGathered) {
            pending.file = ours;
            pending.start = offset;
            pending.bytes.assign(bytes, bytes + size);
            return SQLITE_OK;
        }
    }
    return ours->shim.real->pMethods->xWrite(ours->shim.real, buffer, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    if (Ours(file)->ahead != nullptr) {
        Ours(file)->ahead->Truncated(size);
    }
    return After(file, &sqlite3_io_methods::xTruncate, size);
}

int Sync(sqlite3_file* file, int flags) {
    return After(file, &sqlite3_io_methods::xSync, flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    const int result = After(file, &sqlite3_io_methods::xFileSize, size);
    GatheringFile* ours = Ours(file);
    if (result == SQLITE_OK && ours->locked && ours->ahead != nullptr) {
        ours->ahead->SizeIs(*size);
    }
    return result;
}

int Lock(sqlite3_file* file, int level) {
    const int result = After(file, &sqlite3_io_methods::xLock, level);
    if (result == SQLITE_OK) {
        Ours(file)->locked = true;
        Ours(file)->writing = Ours(file)->writing || level >= SQLITE_LOCK_RESERVED;
    }
    return result;
}

int CheckReservedLock(sqlite3_file* file, int* reserved) {
    return After(file, &sqlite3_io_methods::xCheckReservedLock, reserved);
}

// Some controls write or size a file, so none of them passes the writes gathered. SQLite ignores what most of
// them return, so a failure stays for the next call, but for the one that opens its sync: once it has failed
// there, the undoing of the transaction must find its file as it is.
int FileControl(sqlite3_file* file, int operation, void* argument) {
    // Some, such as a hint of the size, change the file, and what each does below is not known here.
    if (Ours(file)->ahead != nullptr) {
        Ours(file)->ahead->Forget();
    }
    if (const int failure = HandOverBefore(file, operation == SQLITE_FCNTL_SYNC); failure != SQLITE_OK) {
        return failure;
    }
    return RealOf(file)->pMethods->xFileControl(RealOf(file), operation, argument);
}

// Shared memory serves only the write-ahead log, which the containers never use; a file from outside may ask.
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
    if (Ours(file)->ahead != nullptr) {
        Ours(file)->ahead->Stop();
    }
    if (RealOf(file)->pMethods->iVersion < 2) {
        return SQLITE_IOERR_SHMMAP;
    }
    return After(file, &sqlite3_io_methods::xShmMap, region, size, extend, memory);
}

int ShmLock(sqlite3_file* file, int offset, int count, int flags) {
    if (RealOf(file)->pMethods->iVersion < 2) {
        return SQLITE_IOERR_SHMLOCK;
    }
    return After(file, &sqlite3_io_methods::xShmLock, offset, count, flags);
}

void ShmBarrier(sqlite3_file* file) {
    if (RealOf(file)->pMethods->iVersion >= 2) {
        RealOf(file)->pMethods->xShmBarrier(RealOf(file));
    }
}

int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    if (RealOf(file)->pMethods->iVersion < 2) {
        return SQLITE_OK;
    }
    return After(file, &sqlite3_io_methods::xShmUnmap, deleteFlag);
}

// Memory mapping is off in every container; these serve only whoever turns it on.
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pages) {
    *pages = nullptr;
    if (RealOf(file)->pMethods->iVersion < 3) {
        return SQLITE_OK;
    }
    return After(file, &sqlite3_io_methods::xFetch, offset, amount, pages);
}

int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* pages) {
    if (RealOf(file)->pMethods->iVersion < 3) {
        return SQLITE_OK;
    }
    return RealOf(file)->pMethods->xUnfetch(RealOf(file), offset, pages);
}

constexpr sqlite3_io_methods kMethods = {
    .iVersion = 3,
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
    .xShmMap = ShmMap,
    .xShmLock = ShmLock,
    .xShmBarrier = ShmBarrier,
    .xShmUnmap = ShmUnmap,
    .xFetch = Fetch,
    .xUnfetch = Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    std::ignore = HandOverBeforeName();
    GatheringFile* ours = Ours(file);
    ours->isJournal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
    ours->isDatabase = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    ours->failure = SQLITE_OK;
    ours->locked = false;
    ours->writing = false;
    ours->readTransactions = 0;
    ours->ahead = ours->isDatabase ? new (std::nothrow) ReadAhead : nullptr;
    if (ours->isDatabase && ours->ahead == nullptr) {
        file->pMethods = nullptr;
        return SQLITE_NOMEM;
    }
    const int result =
        OpenBelow(*Real(), name, file, static_cast<int>(sizeof(GatheringFile)), flags, outFlags, kMethods);
    if (file->pMethods == nullptr) {  // SQLite calls no close on a file that did not open
        delete std::exchange(ours->ahead, nullptr);
    }
    return result;
}

// A journal goes only once the database's pages that it undoes are written: a database whose writes failed
// refuses it, which fails the commit, and keeps it to undo them.
int Delete(sqlite3_vfs*, const char* name, int syncFolder) {
    if (HandOverBeforeName()) {
        return SQLITE_IOERR_DELETE;
    }
    return Real()->xDelete(Real(), name, syncFolder);
}

int Access(sqlite3_vfs*, const char* name, int flags, int* found) {
    std::ignore = HandOverBeforeName();
    return Real()->xAccess(Real(), name, flags, found);
}

sqlite3_vfs* Register() {
    static sqlite3_vfs gathering = [] {
        sqlite3_vfs made{};
        PassOnTheRest(made, *Real(), static_cast<int>(sizeof(GatheringFile)));
        made.zName = "zq-gathering";
        made.xOpen = Open;
        made.xDelete = Delete;
        made.xAccess = Access;
        return made;
    }();
    if (sqlite3_vfs_register(&gathering, 0) != SQLITE_OK) {
        throw Error(ErrorKind::Program, ErrorNumber::Internal,
                    "SQLite's file system for the containers could not be installed.");
    }
    return &gathering;
}

}  // namespace

const char* GatheringFileSystem() {
    static sqlite3_vfs* const vfs = Register();
    return vfs->zName;
}

std::int64_t ReadTransactions(sqlite3* database) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(database, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods != &kMethods) {
        return 0;
    }
    return Ours(file)->readTransactions;
}

SystemReads DatabaseReads(sqlite3* database) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(database, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods != &kMethods || Ours(file)->ahead == nullptr) {
        return {};
    }
    return Ours(file)->ahead->Reads();
}

}  // namespace zq
