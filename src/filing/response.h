#pragma once

#include "tariff/desktop.h"
#include "tariff/records.h"

namespace zq {

enum class ResponseResult {
    Applied,
    /// The filing already holds this answer or a later one, which a colleague may have applied meanwhile.
    /// Nothing changed.
    NotNew,
    /// A row is locked, the filing is gone, or a tariff cancellation has no date. Nothing changed.
    NotApplied,
};

/// Applies ZEMB's answer to one filing, whole or not at all.
///
/// `response` is the filing's row as ZEMB keeps it, and `sections` are ZEMB's rows of its sections, which
/// first replace the fields of ours. The statuses of the sections then decide what enters the tariff and what
/// leaves it.
[[nodiscard]] ResponseResult RevisionProcessChange(Desktop& desktop, const FilingRow& response,
                                                   const std::vector<Record>& sections = {});

}  // namespace zq
