#pragma once

#include "tariff/desktop.h"

// Asking ZEMB's server what became of filings. Both operations apply and acknowledge what is new, tell the
// user the outcome, and say whether anything was applied: filings, sections and the tariff's status may then
// differ.

namespace zq {

/// The daily poll for all filings of a tariff. Does nothing when this desktop has already asked today, and
/// says nothing when the server cannot be reached.
bool RevisionStatusCheck(Desktop& desktop, TariffKey tariff);
/// Whether the daily poll would ask the server: this desktop has not asked today.
[[nodiscard]] bool RevisionStatusCheckDue(const Desktop& desktop);

/// Asks about one filing now.
bool CheckFilingStatus(Desktop& desktop, FilingKey filing);

}  // namespace zq
