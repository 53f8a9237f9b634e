#pragma once

#include "platform/tables/container.h"
#include "starter/status_line.h"

namespace zq {

/// Replaces the local copies of a downloaded company's tariffs and filings by those of the package. Filings
/// that the package lacks stay, and so do the reference tables except the company's own row.
///
/// It happens whole or not at all: false when another desktop holds one of the rows or the database's lock
/// file was lost, which the status says, and an Error when the package lacks a table.
[[nodiscard]] bool MergeData(Container& local, Container& package, const StatusLine& status);

}  // namespace zq
