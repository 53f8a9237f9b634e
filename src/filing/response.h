#pragma once

#include "tariff/desktop.h"
#include "tariff/records.h"

namespace zq {

/// Applies ZEMB's answer to one filing, whole or not at all.
///
/// `response` is the filing's row as ZEMB keeps it, and `sections` are ZEMB's rows of its sections, which
/// first replace the fields of ours. The statuses of the sections then decide what enters the tariff and what
/// leaves it. An answer that was applied before, or that is older than the stored one, changes nothing.
///
/// False when a row is locked, the filing is gone, or a tariff cancellation has no date.
[[nodiscard]] bool RevisionProcessChange(Desktop& desktop, const FilingRow& response,
                                         const std::vector<Record>& sections = {});

}  // namespace zq
