#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <vector>

namespace zq {

/// The reads of a file that reached the system below.
struct SystemReads {
    std::int64_t calls = 0;
    std::int64_t bytes = 0;
};

/// What the reads of one database file have fetched beyond the page that SQLite asked for. When SQLite reads
/// the file's pages in ascending order (an overflow chain, a table in the order of its rows), one call to the
/// system reads a span ahead, which serves the reads that follow; the span doubles while they go on forward.
/// A run begins only with a read of the bytes that follow the last read; any other read away from the run
/// reads just what it asks for, so that the scattered reads of a look-up or a save cost no more calls, and
/// hardly more bytes, than without it.
///
/// What was read ahead is true of the file only while its lock is held and nothing of this connection's has
/// changed it since: its owner tells it of each lock given up, each write, truncation and control, and of the
/// size that SQLite asked for after taking its lock, and it reads nothing ahead while it knows no size.
class ReadAhead {
public:
    /// Reads `amount` bytes at `offset` into `buffer`, from what was read ahead or from `below`.
    [[nodiscard]] int Read(sqlite3_file* below, void* buffer, int amount, sqlite3_int64 offset);

    /// The file's size, asked for while its lock is held.
    void SizeIs(sqlite3_int64 size);
    /// This connection has written `amount` bytes at `offset`.
    void Wrote(sqlite3_int64 offset, int amount);
    /// This connection has cut the file to `size`.
    void Truncated(sqlite3_int64 size);
    /// The lock is given up, or the file may have changed in a way that is not known here.
    void Forget();
    /// The file is in a write-ahead log, which a colleague writes while this connection holds its lock:
    /// nothing is read ahead from now on.
    void Stop();

    /// The reads that reached the file below.
    [[nodiscard]] SystemReads Reads() const { return reads; }

private:
    [[nodiscard]] bool Holds(sqlite3_int64 offset, int amount) const;
    [[nodiscard]] int ReadBelow(sqlite3_file* below, void* buffer, int amount, sqlite3_int64 offset);
    void Drop();

    std::vector<char> bytes;
    sqlite3_int64 start = 0;
    /// Where the last read ended, or -1 when there is no last read to follow.
    sqlite3_int64 lastEnd = -1;
    /// The file's size, or -1 when it is not known under the present lock.
    sqlite3_int64 size = -1;
    std::size_t span = 0;
    /// How many bytes of the present span SQLite has asked for: one mostly unused gives way to a shorter one.
    std::size_t served = 0;
    SystemReads reads;
    bool stopped = false;
};

}  // namespace zq
