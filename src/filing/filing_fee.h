#pragma once

#include "tariff/desktop.h"
#include "tariff/records.h"

namespace zq {

inline constexpr int kFilingFeeLength = 150;

/// The filing's fee reference; empty when it has none.
[[nodiscard]] QString RevisionFilingFeeLoad(const FilingRow& filing);

/// Stores the trimmed fee reference, at any status of the filing, and leaves its other tags as they are
/// stored. Tells the user when it cannot.
bool RevisionFilingFeeSave(Desktop& desktop, FilingKey filing, const QString& reference);

}  // namespace zq
