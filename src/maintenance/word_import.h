#pragma once

#include "maintenance/tariff_import.h"
#include "tariff/tariff_options.h"

// A tariff made from a table that lists its sections, and a Word document for each; see docs/maintenance.md.

namespace zq {

/// Lets the user pick the table, and tells them at once when it cannot be one. Empty when they cancel.
[[nodiscard]] QString PickWordMetadata(Desktop& desktop);

/// Creates the whole tariff and makes it current, or else creates nothing and says why.
[[nodiscard]] std::optional<TariffKey> ImportWordTariff(Desktop& desktop, const ImportedTariff& entries,
                                                        const DefaultContacts& contacts,
                                                        const QString& metadata);

}  // namespace zq
