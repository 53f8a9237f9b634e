#pragma once

#include "maintenance/operations.h"

namespace zq {

/// Brings the database that the info file names up to date: checks its structure, and applies and erases the
/// update tables that lie in the program folder. Each step happens whole or not at all; one that fails is
/// logged and keeps its table for the next start. Leaves the database closed.
void dbmodcheck(Desktop& desktop, const BackupOffer& offerBackup);

}  // namespace zq
