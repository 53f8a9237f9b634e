#include "platform/tables/gathered_writes.h"

#include <sqlite3.h>

#include <QFileInfo>

#include <functional>

#include "platform/os/files.h"
#include "support/faults.h"
#include "support/testing.h"

namespace zq {
namespace {

/// A database opened through the containers' file system, and the file that SQLite reads and writes it by.
class Database {
public:
    explicit Database(const QString& path) {
        EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &handle,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, GatheringFileSystem()),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, "CREATE TABLE t (x)", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file), SQLITE_OK);
    }
    ~Database() { sqlite3_close(handle); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    [[nodiscard]] int WritePageAt(sqlite3_int64 offset) {
        const QByteArray page(4096, 'p');
        return file->pMethods->xWrite(file, page.constData(), static_cast<int>(page.size()), offset);
    }
    [[nodiscard]] int Sync() { return file->pMethods->xSync(file, SQLITE_SYNC_NORMAL); }
    [[nodiscard]] int TakeAndGiveUpALock() {
        const int taken = file->pMethods->xLock(file, SQLITE_LOCK_SHARED);
        const int givenUp = file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
        return taken != SQLITE_OK ? taken : givenUp;
    }
    [[nodiscard]] int HintASize() {
        sqlite3_int64 size = 1 << 20;
        return file->pMethods->xFileControl(file, SQLITE_FCNTL_SIZE_HINT, &size);
    }

private:
    sqlite3* handle = nullptr;
    sqlite3_file* file = nullptr;
};

// A database's writes are held until a later call, which may be on another file and may be one whose result
// SQLite ignores. Should the disk then be full, the database's own next call that SQLite heeds must fail, or
// SQLite would commit a transaction that lacks those pages; the other file's call goes ahead, and the
// database's failure is told once, so that SQLite can undo the transaction from its journal and go on.
TEST(GatheredWrites, ADatabaseWhoseWritesFailedFailsItsNextHeededCallWhicheverCallHandedThemOver) {
    ScratchFolder folder;
    Database mine(folder.Path("MINE.DBC"));
    Database other(folder.Path("OTHER.DBC"));
    const qint64 size = QFileInfo(folder.Path("MINE.DBC")).size();
    sqlite3_vfs* files = sqlite3_vfs_find(GatheringFileSystem());
    const std::pair<const char*, std::function<void()>> handedOverBy[] = {
        {"its own sync", [] {}},
        {"a lock of another database", [&] { EXPECT_EQ(other.TakeAndGiveUpALock(), SQLITE_OK); }},
        {"a control whose result SQLite ignores", [&] { EXPECT_NE(mine.HintASize(), SQLITE_OK); }},
        {"the test of a journal",
         [&] {
             int found = 0;
             EXPECT_EQ(files->xAccess(files, folder.Path("OTHER.DBC-journal").toUtf8().constData(),
                                      SQLITE_ACCESS_EXISTS, &found),
                       SQLITE_OK);
         }},
    };
    for (const auto& [name, handOver] : handedOverBy) {
        SCOPED_TRACE(name);
        const FullDisk full(size);
        ASSERT_EQ(mine.WritePageAt(size), SQLITE_OK);  // held
        ASSERT_EQ(mine.WritePageAt(size + 4096), SQLITE_OK);
        handOver();
        EXPECT_NE(mine.Sync(), SQLITE_OK);
        EXPECT_EQ(mine.Sync(), SQLITE_OK);
    }

    // Nor may the journal that would undo them go while they fail.
    const QString journal = folder.Path("MINE.DBC-journal");
    WriteFile(journal, "kept");
    const FullDisk full(size);
    ASSERT_EQ(mine.WritePageAt(size), SQLITE_OK);
    EXPECT_NE(files->xDelete(files, journal.toUtf8().constData(), 0), SQLITE_OK);
    EXPECT_TRUE(QFileInfo::exists(journal));
    EXPECT_NE(mine.Sync(), SQLITE_OK);
}

}  // namespace
}  // namespace zq
