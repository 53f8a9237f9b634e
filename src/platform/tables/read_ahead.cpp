#include "platform/tables/read_ahead.h"

#include <algorithm>
#include <cstring>

// Why what was read ahead is true. A database in a rollback journal is written only under an exclusive lock,
// which no connection gets while another holds its shared lock: the writer waits until every reader has given
// its lock up. So while this connection holds its lock, the file changes only by its own writes and
// truncations, of which it is told; once the lock is given up, a colleague may write, and everything read
// ahead goes. The size is that which SQLite asked for under the present lock, and the span ends there, since
// the default file system fills a read past the end with zeros. A database in a write-ahead log keeps its
// shared lock from one transaction to the next while a colleague's checkpoint writes the file under it, so
// such a file reads nothing ahead once it shows itself by mapping the log's shared memory.

namespace zq {
namespace {

/// The first span, four pages of 4 KB: a read of the page that follows the last one begins it.
constexpr std::size_t kFirstSpan = 16 * 1024;
/// The most that one call reads ahead. Its calls are already a small share of the longest runs' (a search of
/// half the versions, the print of the tariff); a larger span halves them again, but reads more that is not
/// wanted where a run ends, on a share where bytes take time too. See docs/architecture.md for the figures.
constexpr std::size_t kMostSpan = 256 * 1024;
/// How much of the last span the next one keeps in front of it.
constexpr sqlite3_int64 kKeptTail = 64 * 1024;

}  // namespace

int ReadAhead::Read(sqlite3_file* below, void* buffer, int amount, sqlite3_int64 offset) {
    if (Holds(offset, amount)) {
        std::memcpy(buffer, bytes.data() + (offset - start), static_cast<std::size_t>(amount));
        lastEnd = offset + amount;
        served += static_cast<std::size_t>(amount);
        return SQLITE_OK;
    }
    // A table read in the order of its rows goes forward, but not page by page: a row's overflow pages often
    // stand before the page of the row, a search skips the rows that it does not want, and the pages of an
    // index come between. So a run begins with a read of the page that follows the last one, and goes on with
    // any read within a span of what it has read; the next span then goes on from where the last one ended,
    // gap and all, so that the pages skipped are there too. Other reads leave the run as it is.
    const auto reach = static_cast<sqlite3_int64>(span);
    const sqlite3_int64 end = start + static_cast<sqlite3_int64>(bytes.size());
    const bool inRun = !bytes.empty() && offset + amount > start - reach && offset < end + reach;
    const bool begins = offset == lastEnd;
    lastEnd = offset + amount;
    if (size < 0 || !(inRun || begins)) {
        return ReadBelow(below, buffer, amount, offset);
    }
    const sqlite3_int64 from = inRun && offset >= end ? end : offset;
    // A run whose reads use most of each span doubles it; one that skips most of what it reads, as the check
    // of a whole file does, walking one tree among others, halves it, so that it reads little it never uses.
    const bool used = served * 8 >= span;
    span = !inRun ? kFirstSpan : used ? std::min(span * 2, kMostSpan) : std::max(span / 2, kFirstSpan);
    const sqlite3_int64 wanted =
        std::min(std::max(static_cast<sqlite3_int64>(span), lastEnd - from), size - from);
    if (wanted < lastEnd - from || (from == offset && wanted <= amount)) {
        return ReadBelow(below, buffer, amount, offset);
    }
    // The end of the last span stays, for the pages of a row that stand before the row's own page.
    const sqlite3_int64 kept = from == end ? std::min(kKeptTail, end - start) : 0;
    std::memmove(bytes.data(), bytes.data() + (end - kept - start), static_cast<std::size_t>(kept));
    bytes.resize(static_cast<std::size_t>(kept + wanted));
    if (ReadBelow(below, bytes.data() + kept, static_cast<int>(wanted), from) != SQLITE_OK) {
        // The file is not what its size said, or the span could not be read: what was asked for alone is
        // read, and tells SQLite whatever the system says about it.
        Forget();
        lastEnd = offset + amount;
        return ReadBelow(below, buffer, amount, offset);
    }
    start = from - kept;
    served = static_cast<std::size_t>(amount);
    std::memcpy(buffer, bytes.data() + (offset - start), static_cast<std::size_t>(amount));
    return SQLITE_OK;
}

void ReadAhead::SizeIs(sqlite3_int64 known) {
    size = stopped ? -1 : known;
}

void ReadAhead::Wrote(sqlite3_int64 offset, int amount) {
    Drop();
    if (size >= 0) {
        size = std::max(size, offset + amount);
    }
}

void ReadAhead::Truncated(sqlite3_int64 cut) {
    Drop();
    if (size >= 0) {
        size = cut;
    }
}

void ReadAhead::Forget() {
    Drop();
    size = -1;
}

void ReadAhead::Stop() {
    Forget();
    stopped = true;
}

bool ReadAhead::Holds(sqlite3_int64 offset, int amount) const {
    return !bytes.empty() && offset >= start &&
           offset + amount <= start + static_cast<sqlite3_int64>(bytes.size());
}

int ReadAhead::ReadBelow(sqlite3_file* below, void* buffer, int amount, sqlite3_int64 offset) {
    ++reads.calls;
    reads.bytes += amount;
    return below->pMethods->xRead(below, buffer, amount, offset);
}

void ReadAhead::Drop() {
    bytes.clear();
    lastEnd = -1;
    span = 0;
    served = 0;
}

}  // namespace zq
