#pragma once

#include <cstdint>

namespace zq {

/// The calls to the system that reach the files of the share: of the folder that holds the database, and of
/// the files in it. Every such call is a round trip, whoever makes it: SQLite, Qt or the program itself.
struct ShareCalls {
    std::int64_t reads = 0;
    std::int64_t writes = 0;  ///< Truncations included.
    std::int64_t syncs = 0;
    std::int64_t locks = 0;  ///< Taking, giving up and testing a byte-range lock.
    std::int64_t other =
        0;  ///< Opening, closing, the other kinds of fcntl, sizes, tests, creating, removing.
};

/// Those made since the program started.
[[nodiscard]] ShareCalls ShareCallsSoFar();

}  // namespace zq
