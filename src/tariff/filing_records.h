#pragma once

#include "platform/tables/container.h"
#include "tariff/records.h"

namespace zq {

/// The filing that a tariff is born with. Versions written before it was accepted carry `rev_id` 0.
inline constexpr int kBaselineFilingId = 1;

/// Stores `filing` as the tariff's next filing, open and with option A, and writes its key, status and record
/// number back. False when the tariff is gone or the database is busy.
[[nodiscard]] bool CreateNewRevision(Container& database, TariffKey tariff, FilingRow& filing);

/// The title, or "<Revision Not Found>". Filing 0 stands for the baseline filing.
[[nodiscard]] QString GetRevisionTitle(Container& database, FilingKey filing);

}  // namespace zq
