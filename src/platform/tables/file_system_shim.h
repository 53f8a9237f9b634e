#pragma once

struct sqlite3_vfs;

namespace zq {

/// Makes `shim` a file system over `below` for everything that it does not do itself: it takes the sizes of
/// `below`, keeps `below` in its pAppData and passes each call other than opening, deleting and testing a
/// file straight on. A shim that watches or changes the files sets those three itself.
void PassOnTheRest(sqlite3_vfs& shim, sqlite3_vfs& below, int ownFileSize);

}  // namespace zq
