#pragma once

#include <functional>

#include "tariff/desktop.h"

namespace zq {

/// Lets the user make an archive of the open database, and returns when they are done.
using BackupOffer = std::function<void()>;

/// Runs those rows of ZEMB's maintenance table that apply today to the database's version. Each is one
/// transaction; a row that makes no sense, or meets a lock, is logged and skipped.
void DoSpecUpdate(Desktop& desktop, const QString& path, const BackupOffer& offerBackup);

}  // namespace zq
