#pragma once

#include "maintenance/database_open.h"

// The first and the last steps of the main program.

namespace zq {

/// Logs the start, and says whether it came through the starter. Tells the user when it did not.
[[nodiscard]] bool AdmitStart(const AppMisc& app);

/// Copies the starter's version table, if there is one, into the log.
void DumpVersions(const AppMisc& app);

/// Opens the database for a full or a restricted run. Otherwise tells the user why there is none.
[[nodiscard]] bool OpenForRun(Desktop& desktop, const BackupOffer& offerBackup);

/// Installs a starter that the updater has staged, logs the exit and tidies up. No failure stops it.
void RunExitSteps(const AppMisc& app);

/// One version in the release notes.
struct ReleaseNote : Row {
    QString ver_info;
    QString ver_notes;

    ZQ_FIELDS(ver_info, ver_notes);
};

/// Oldest first. Without a readable table, one row that says so.
[[nodiscard]] std::vector<ReleaseNote> ReleaseNotes(const AppMisc& app);

}  // namespace zq
