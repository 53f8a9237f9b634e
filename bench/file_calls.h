#pragma once

#include <QString>

#include <map>
#include <span>
#include <vector>

namespace zq {

/// The calls that reach the share, the folder of the database: each is a round trip there.
///
/// They are counted where the process asks the system, so that SQLite's locks (each a few calls), the
/// syncs of the folder that a write transaction makes, and the program's own tests of its files count as the
/// share sees them. A file system of the benchmark's own, below the containers' own, notes which page of a
/// database each read was of.
struct FileCalls {
    qint64 reads = 0;
    qint64 writes = 0;  ///< Truncations included.
    qint64 syncs = 0;
    qint64 locks = 0;  ///< Taking, giving up and testing a byte-range lock, SQLite's own and the records'.
    qint64 other = 0;  ///< Opening, closing, deleting, sizes and tests for a file, and the folder's.

    /// Puts the file system that notes the reads in place of the default one. Once, before any database is
    /// opened: the containers' own file system, which gathers writes, then passes its calls on to this one.
    static void Install();
    /// Those made since the program started.
    [[nodiscard]] static FileCalls SoFar();
    /// A read of a database file, not of its journal.
    struct Read {
        int file;  ///< Each path that the program opened has a number.
        qint64 offset;
        int amount;
    };
    /// Those since the program started.
    [[nodiscard]] static const std::vector<Read>& DatabaseReads();
    /// Those of the reads that are of the database at the path, by the table or index whose page they read.
    [[nodiscard]] static std::map<QString, qint64> ByObject(const QString& path, std::span<const Read> reads);

    [[nodiscard]] qint64 Total() const { return reads + writes + syncs + locks + other; }
    [[nodiscard]] FileCalls Since(const FileCalls& earlier) const {
        return {reads - earlier.reads, writes - earlier.writes, syncs - earlier.syncs, locks - earlier.locks,
                other - earlier.other};
    }
};

}  // namespace zq
