#pragma once

#include "framework/app_misc.h"
#include "platform/tables/container.h"

namespace zq {

/// Gives an older database the columns and tables that it lacks, and raises the id counters. A step that
/// fails, or whose table is in use, is logged and left for the next start.
void DoStructCheck(const AppMisc& app, Container& database);

/// Raises each id counter above the ids in use. One that is locked keeps its value.
void SetMaxIDs(const AppMisc& app, Container& database);

}  // namespace zq
