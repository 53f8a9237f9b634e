#pragma once

#include <cstdint>

#include "platform/tables/read_ahead.h"

struct sqlite3;

namespace zq {

/// The name of SQLite's file system that the containers open their files with. It is the default one, save
/// that the consecutive writes into a rollback journal or a database reach the system as one write: on a
/// share each call is a round trip, SQLite writes three for every page that it keeps in the journal, and at a
/// commit it writes the database's pages one by one, in the order of the file, where new ones often stand
/// together.
///
/// Nothing else changes, not even an order. The writes gathered are handed over before any other call that
/// changes a file or its locks, reads or sizes the file that they are for, or asks after a journal; only
/// reads of other files may pass them. A process that dies with writes gathered so leaves the files as they
/// would be had it died before SQLite made them, and writes that fail once handed over fail the transaction
/// that made them. The file format and the locks are those of the default file system, which does the work.
///
/// A database's reads are read ahead where SQLite reads its pages in order (see read_ahead.h).
///
/// Made on first use, over whichever file system is then the default.
[[nodiscard]] const char* GatheringFileSystem();

/// How many read transactions the connection has made on its database through that file system: times that it
/// took a lock of the file and gave it up again without raising it for writing. On a share each costs a few
/// round trips before its first page (the lock, a test whether a colleague has changed the file, the unlock).
[[nodiscard]] std::int64_t ReadTransactions(sqlite3* database);

/// How many reads of its database file the connection has made of the system, through that file system: fewer
/// than SQLite asked for where it read pages in order, since those are read ahead (see read_ahead.h).
[[nodiscard]] SystemReads DatabaseReads(sqlite3* database);

}  // namespace zq
