#pragma once

#include "framework/app_misc.h"
#include "platform/tables/container.h"

// What a container says about itself: its version, and the rest of its catalogue.

namespace zq {

/// 0 for a container that names none.
[[nodiscard]] double GetDBVersion(Container& database);

/// Stores the version with two decimals. It is a write, so it belongs inside a transaction.
void SetDBVersion(Container& database, double version);

/// Makes a container with the catalogue of `source` and no tables, after erasing every container and table
/// file in the folder of `destination`. A failure leaves no copy and goes on to the caller.
void WriteDBCopy(const AppMisc& app, Container& source, const QString& destination);

/// The same for a caller that only goes on or stops: a fault that the user can act on is logged, and false.
/// False too for a blank destination, or one in the folder of `source`.
[[nodiscard]] bool CreateDBCopy(const AppMisc& app, Container& source, const QString& destination);

}  // namespace zq
