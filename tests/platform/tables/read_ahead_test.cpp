#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "platform/tables/gathered_writes.h"
#include "support/child_process.h"
#include "support/testing.h"

namespace zq {
namespace {

using Rows = std::map<sqlite3_int64, std::string>;

/// A connection to a database, through the containers' file system or through SQLite's default one.
class Handle {
public:
    Handle(const QString& path, const char* fileSystem) {
        EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &database,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, fileSystem),
                  SQLITE_OK);
    }
    ~Handle() { sqlite3_close_v2(database); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    int Run(const char* sql) { return sqlite3_exec(database, sql, nullptr, nullptr, nullptr); }

    /// The rows of `t` from `from` to `to`, in the order of their ids; nothing when the database was busy.
    std::optional<Rows> Read(sqlite3_int64 from = 0, sqlite3_int64 to = INT64_MAX) {
        sqlite3_stmt* statement = nullptr;
        // A connection that has not read the schema yet reads it here, and finds a colleague's commit busy.
        const int prepared = sqlite3_prepare_v2(
            database, "SELECT id, body FROM t WHERE id BETWEEN ? AND ? ORDER BY id", -1, &statement, nullptr);
        if (prepared == SQLITE_BUSY) {
            return std::nullopt;
        }
        EXPECT_EQ(prepared, SQLITE_OK) << sqlite3_errmsg(database);
        sqlite3_bind_int64(statement, 1, from);
        sqlite3_bind_int64(statement, 2, to);
        Rows rows;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto* body = static_cast<const char*>(sqlite3_column_blob(statement, 1));
            rows[sqlite3_column_int64(statement, 0)].assign(body == nullptr ? "" : body,
                                                            sqlite3_column_bytes(statement, 1));
        }
        sqlite3_finalize(statement);
        if (step == SQLITE_BUSY) {
            return std::nullopt;
        }
        EXPECT_EQ(step, SQLITE_DONE) << sqlite3_errmsg(database);
        return rows;
    }

    int Put(sqlite3_int64 id, const std::string& body) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(database, "INSERT OR REPLACE INTO t (id, body) VALUES (?, ?)", -1, &statement,
                           nullptr);
        sqlite3_bind_int64(statement, 1, id);
        sqlite3_bind_blob(statement, 2, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
        const int step = sqlite3_step(statement);
        sqlite3_finalize(statement);
        return step;
    }

    int Remove(sqlite3_int64 id) {
        const std::string sql = "DELETE FROM t WHERE id = " + std::to_string(id);
        return Run(sql.c_str());
    }

    [[nodiscard]] std::int64_t CacheMisses() const {
        int misses = 0;
        int highest = 0;
        sqlite3_db_status(database, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 0);
        return misses;
    }

    [[nodiscard]] sqlite3* Raw() const { return database; }

private:
    sqlite3* database = nullptr;
};

std::string Body(std::minstd_rand& random, std::size_t most) {
    std::string body(std::uniform_int_distribution<std::size_t>(0, most)(random), '\0');
    for (char& byte : body) {
        byte = static_cast<char>(random());
    }
    return body;
}

void MakeTable(const QString& path) {
    Handle made(path, GatheringFileSystem());
    ASSERT_EQ(made.Run("CREATE TABLE t (id INTEGER PRIMARY KEY, body BLOB)"), SQLITE_OK);
}

// A run of reads that goes forward through the file, as an overflow chain or a table in the order of its rows
// does, is read in spans; a look-up reads only the pages it asks for, as SQLite's own misses count them.
TEST(ReadAhead, ReadsAnAscendingRunOfLargeRowsInFewCallsAndALookUpInNoMore) {
    ScratchFolder folder;
    const QString path = folder.Path("LARGE.DBC");
    MakeTable(path);
    std::minstd_rand random(7);
    Rows written;
    {
        Handle writer(path, GatheringFileSystem());
        ASSERT_EQ(writer.Run("BEGIN; CREATE TABLE small (id INTEGER PRIMARY KEY, name TEXT UNIQUE)"),
                  SQLITE_OK);
        for (sqlite3_int64 id = 1; id <= 300; ++id) {
            written[id] = Body(random, 24'000);
            ASSERT_EQ(writer.Put(id, written[id]), SQLITE_DONE);
            const std::string small = "INSERT INTO small VALUES (" + std::to_string(id) + ", 'name " +
                                      std::to_string(id * 7919) + "')";
            ASSERT_EQ(writer.Run(small.c_str()), SQLITE_OK);
        }
        ASSERT_EQ(writer.Run("COMMIT"), SQLITE_OK);
    }

    Handle reader(path, GatheringFileSystem());
    EXPECT_EQ(reader.Read(), written);
    const std::int64_t pages = reader.CacheMisses();
    const std::int64_t calls = DatabaseReads(reader.Raw()).calls;
    EXPECT_GT(pages, 900);
    EXPECT_LT(calls, pages / 8) << pages << " pages";

    // Each look-up in a transaction of its own, with SQLite's cache emptied by a colleague's commit: the
    // header, then the pages of the index and of the table on the way to one small row.
    Handle colleague(path, nullptr);
    for (int lookUp = 0; lookUp < 20; ++lookUp) {
        ASSERT_EQ(colleague.Run("UPDATE small SET name = name WHERE id = 1"), SQLITE_OK);
        const std::int64_t missesBefore = reader.CacheMisses();
        const SystemReads before = DatabaseReads(reader.Raw());
        const std::string sql =
            "SELECT id FROM small WHERE name = 'name " + std::to_string((lookUp * 37 % 300 + 1) * 7919) + "'";
        ASSERT_EQ(reader.Run(sql.c_str()), SQLITE_OK);
        const std::int64_t pagesRead = reader.CacheMisses() - missesBefore;
        const SystemReads after = DatabaseReads(reader.Raw());
        constexpr int kHeader = 16;  // the count of changes, read at each lock
        EXPECT_EQ(after.calls - before.calls, pagesRead + 1);
        EXPECT_EQ(after.bytes - before.bytes, pagesRead * 4096 + kHeader);
    }
}

// SQLite tells the file of a change with a control before it writes, but what was read ahead must not rest on
// that: a write or a truncation of this connection's own, under the lock that read the span, goes to the
// file.
TEST(ReadAhead, ReadsWhatThisConnectionWroteOrCutWithinTheSpan) {
    ScratchFolder folder;
    const QString path = folder.Path("CHANGED.DBC");
    MakeTable(path);
    {
        Handle writer(path, GatheringFileSystem());
        std::minstd_rand random(3);
        ASSERT_EQ(writer.Put(1, Body(random, 0) + std::string(100'000, 'x')), SQLITE_DONE);
    }
    constexpr int kPage = 4096;
    const std::string written(kPage, 'w');
    const std::pair<const char*, std::function<int(sqlite3_file*)>> changes[] = {
        {"a write",
         [&](sqlite3_file* file) { return file->pMethods->xWrite(file, written.data(), kPage, 3 * kPage); }},
        {"a truncation", [](sqlite3_file* file) { return file->pMethods->xTruncate(file, 3 * kPage); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        Handle ours(path, GatheringFileSystem());
        sqlite3_file* file = nullptr;
        ASSERT_EQ(sqlite3_file_control(ours.Raw(), "main", SQLITE_FCNTL_FILE_POINTER, &file), SQLITE_OK);
        const auto methods = file->pMethods;
        ASSERT_EQ(methods->xLock(file, SQLITE_LOCK_SHARED), SQLITE_OK);
        sqlite3_int64 size = 0;
        ASSERT_EQ(methods->xFileSize(file, &size), SQLITE_OK);
        std::string page(kPage, '\0');
        ASSERT_EQ(methods->xRead(file, page.data(), kPage, kPage), SQLITE_OK);
        ASSERT_EQ(methods->xRead(file, page.data(), kPage, 2 * kPage),
                  SQLITE_OK);  // reads the pages after it
        const std::int64_t before = DatabaseReads(ours.Raw()).calls;
        ASSERT_EQ(methods->xRead(file, page.data(), kPage, 3 * kPage), SQLITE_OK);
        ASSERT_EQ(DatabaseReads(ours.Raw()).calls, before);  // from the span

        ASSERT_EQ(methods->xLock(file, SQLITE_LOCK_RESERVED), SQLITE_OK);
        ASSERT_EQ(methods->xLock(file, SQLITE_LOCK_EXCLUSIVE), SQLITE_OK);
        ASSERT_EQ(change(file), SQLITE_OK);
        const int read = methods->xRead(file, page.data(), kPage, 3 * kPage);
        if (std::string(name) == "a write") {
            EXPECT_EQ(read, SQLITE_OK);
            EXPECT_EQ(page, written);
        } else {
            EXPECT_EQ(read, SQLITE_IOERR_SHORT_READ);
            EXPECT_EQ(page, std::string(kPage, '\0'));
        }
        EXPECT_EQ(methods->xUnlock(file, SQLITE_LOCK_NONE), SQLITE_OK);
    }
}

// A database from outside may be in a write-ahead log, where a connection keeps its shared lock of the file
// from one transaction to the next and a colleague's checkpoint writes the file under it. Here our own
// checkpoint comes first, which tells the file its size under that lock; the colleague's rows, written over
// their old pages, must then be read, not what was read ahead before.
TEST(ReadAhead, ReadsAColleaguesCheckpointInAWriteAheadLog) {
    ScratchFolder folder;
    const QString path = folder.Path("LOGGED.DBC");
    Handle colleague(path, nullptr);
    // Another table first, so that the table's root is not the page after the header, which each
    // transaction reads first.
    ASSERT_EQ(colleague.Run("PRAGMA journal_mode = WAL; CREATE TABLE first (x);"
                            "CREATE TABLE t (id INTEGER PRIMARY KEY, body BLOB)"),
              SQLITE_OK);
    const auto texts = [](char first) {
        Rows rows;
        for (sqlite3_int64 id = 1; id <= 40; ++id) {
            rows[id] = std::string(20'000, static_cast<char>(first + id % 26));
        }
        return rows;
    };
    const Rows before = texts('a');
    for (const auto& [id, body] : before) {
        ASSERT_EQ(colleague.Put(id, body), SQLITE_DONE);
    }
    Handle ours(path, GatheringFileSystem());
    ASSERT_EQ(ours.Run("PRAGMA wal_checkpoint"), SQLITE_OK);
    EXPECT_TRUE(ours.Read() == before);

    // Texts of the same length are written over their old pages.
    ASSERT_EQ(colleague.Run("UPDATE t SET body = upper(body); PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
    const Rows after = texts('A');
    EXPECT_TRUE(ours.Read(40, 40) == Rows(after.find(40), after.end())) << "the last row read as it was";
    EXPECT_TRUE(ours.Read() == after);
}

/// Runs `step` until the database is not busy, giving way to the other process in between.
template <class Step>
void UntilNotBusy(Step step) {
    while (!step()) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

/// One process's share of the property: transactions at random, each read checked against what SQLite's own
/// file system reads under the same lock, or within a write against the rows that the transaction left.
void ReadAndWriteAtRandom(const QString& path, unsigned seed, int transactions) {
    std::minstd_rand random(seed);
    Handle ours(path, GatheringFileSystem());
    Handle plain(path, nullptr);
    // A cache smaller than one long row, so that SQLite reads its pages again and writes some before the
    // commit.
    UntilNotBusy([&] { return ours.Run("PRAGMA cache_size = 10") == SQLITE_OK; });
    const auto pick = [&](int most) { return std::uniform_int_distribution<int>(0, most)(random); };
    for (int transaction = 0; transaction < transactions && !testing::Test::HasFailure(); ++transaction) {
        if (pick(1) == 0) {
            const sqlite3_int64 from = pick(40);
            const sqlite3_int64 to = from + pick(40);
            UntilNotBusy([&] {
                // Both hold a shared lock at once, so that no colleague can commit between their reads.
                ours.Run("BEGIN");
                plain.Run("BEGIN");
                const std::optional<Rows> expected = plain.Read();
                const std::optional<Rows> first = expected ? ours.Read(from, to) : std::nullopt;
                const std::optional<Rows> all = first ? ours.Read() : std::nullopt;
                ours.Run("COMMIT");
                plain.Run("COMMIT");
                if (!all) {
                    return false;
                }
                const Rows wanted(expected->lower_bound(from), expected->upper_bound(to));
                EXPECT_EQ(*first, wanted) << "rows " << from << " to " << to;
                EXPECT_EQ(*all, *expected);
                return true;
            });
            continue;
        }
        sqlite3_busy_timeout(ours.Raw(), 10'000);
        UntilNotBusy([&] { return ours.Run("BEGIN IMMEDIATE") == SQLITE_OK; });
        // The reserved lock keeps every other writer out, so what SQLite's own file system reads now is what
        // this transaction begins from.
        std::optional<Rows> model;
        UntilNotBusy([&] { return (model = plain.Read()).has_value(); });
        EXPECT_EQ(ours.Read(), model);
        for (int change = pick(6); change >= 0; --change) {
            const sqlite3_int64 id = pick(50);
            if (pick(3) == 0) {
                ASSERT_EQ(ours.Remove(id), SQLITE_OK);
                model->erase(id);
            } else {
                (*model)[id] = Body(random, 40'000);
                ASSERT_EQ(ours.Put(id, (*model)[id]), SQLITE_DONE);
            }
            if (pick(2) == 0) {
                EXPECT_EQ(ours.Read(), model);
            }
        }
        if (pick(4) == 0) {
            ASSERT_EQ(ours.Run("ROLLBACK"), SQLITE_OK);
        } else {
            ASSERT_EQ(ours.Run("COMMIT"), SQLITE_OK);
        }
        sqlite3_busy_timeout(ours.Raw(), 0);
    }
}

// Two processes read and write one database in transactions at random, long rows and short, and each checks
// every read of its own against SQLite's own file system under the same lock: a span kept past a lock given
// up, or past a write of this connection, would show a colleague's or its own older pages.
TEST(ReadAhead, NeverServesABytePastTheLockOrTheWritesThatChangedIt) {
    ScratchFolder folder;
    const QString path = folder.Path("SHARED.DBC");
    MakeTable(path);
    const auto seed = std::random_device()();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const int transactions = IsLongRound() ? 2000 : 150;
    ChildProcess one([&] { ReadAndWriteAtRandom(path, seed, transactions); });
    ChildProcess two([&] { ReadAndWriteAtRandom(path, seed + 1, transactions); });
    EXPECT_TRUE(one.Succeeded());
    EXPECT_TRUE(two.Succeeded());
}

}  // namespace
}  // namespace zq
