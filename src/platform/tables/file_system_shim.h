#pragma once

#include <sqlite3.h>

namespace zq {

/// Makes `shim` a file system over `below` for everything that it does not do itself: it takes the sizes of
/// `below`, keeps `below` in its pAppData and passes each call other than opening, deleting and testing a
/// file straight on. A shim that watches or changes the files sets those three itself.
void PassOnTheRest(sqlite3_vfs& shim, sqlite3_vfs& below, int ownFileSize);

/// What a shim's file begins with: SQLite's part, and the file of the file system below, which lies behind
/// the whole of the shim's own file.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
};

/// The file below a shim's file.
[[nodiscard]] sqlite3_file* FileBelow(sqlite3_file* file);
/// Opens the file below behind the `ownFileSize` bytes of the shim's own file, which begins with a
/// `ShimFile`, and gives the shim's file its methods once the file below has some.
int OpenBelow(sqlite3_vfs& below, sqlite3_filename name, sqlite3_file* file, int ownFileSize, int flags,
              int* outFlags, const sqlite3_io_methods& methods);
/// What a shim passes on without looking.
int SectorSizeBelow(sqlite3_file* file);
int DeviceCharacteristicsBelow(sqlite3_file* file);

}  // namespace zq
