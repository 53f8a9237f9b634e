#pragma once

#include "maintenance/operations.h"

namespace zq {

/// Brings the database that the info file names up to date: checks its structure, and applies and erases the
/// update tables that lie in the program folder. Each step happens whole or not at all; one that fails is
/// logged and keeps its table for the next start. A lock file lost meanwhile, which refuses every change,
/// ends the steps there, logged and told to nobody. Leaves the database closed.
///
/// False when the program must end, as the user has been told, because the title fix has to come first.
[[nodiscard]] bool dbmodcheck(Desktop& desktop, const BackupOffer& offerBackup);

}  // namespace zq
