#pragma once

#include "filing/decision.h"
#include "tariff/desktop.h"

namespace zq {

enum class ResponseResult {
    Applied,
    /// The filing already holds this answer or a later one, which a colleague may have applied meanwhile.
    /// Nothing changed.
    NotNew,
    /// A row is locked, the filing is gone, or a tariff cancellation has no date. Nothing changed.
    NotApplied,
};

/// Applies ZEMB's decision on one filing, whole or not at all.
///
/// The decisions on its sections are written onto the filed rows of those sections, and their statuses then
/// decide what enters the tariff and what leaves it; what the company filed stays as filed. A section row
/// without a decision keeps what it holds.
[[nodiscard]] ResponseResult RevisionProcessChange(Desktop& desktop, const FilingDecision& decision);

}  // namespace zq
