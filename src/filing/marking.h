#pragma once

#include "tariff/desktop.h"
#include "tariff/records.h"

// The marks that say a filing has gone to ZEMB: its time and status, those of its sections other than the pro
// forma ones, and for a baseline filing the status of the tariff. Both are steps of the caller's transaction.

namespace zq {

void FilingFieldsInit(Desktop& desktop, const FilingRow& filing, const QDateTime& sent);
void FilingFieldsRevert(Desktop& desktop, const FilingRow& filing);

/// Whether the filing is the one that baselines its tariff.
[[nodiscard]] bool IsInitialFiling(Container& database, const FilingRow& filing);

}  // namespace zq
