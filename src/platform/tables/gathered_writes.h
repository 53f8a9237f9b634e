#pragma once

namespace zq {

/// The name of SQLite's file system that the containers open their files with. It is the default one, save
/// that the consecutive writes into a rollback journal reach the system as one write: on a share each call is
/// a round trip, and SQLite writes three for every page that it keeps in the journal.
///
/// Nothing else changes, not even an order. The writes gathered are handed over before any other call that
/// changes a file or its locks, or that asks after the journal; only reads of other files may pass them. A
/// process that dies with writes gathered so leaves the files as they would be had it died before SQLite made
/// them. The file format and the locks are those of the default file system, which does the work.
///
/// Made on first use, over whichever file system is then the default.
[[nodiscard]] const char* GatheringFileSystem();

}  // namespace zq
