#pragma once

#include "platform/tables/container.h"
#include "tariff/records.h"

// The title page is a section outside the tree, made when it is first wanted.

namespace zq {

/// The version in force on a day; of several, that of the highest priority.
[[nodiscard]] std::optional<ApprovedRow> TitlePageInForce(Container& database, TariffKey tariff, QDate day);

/// The version in force on a day, or the first one when no day is given, or else a new, empty title page.
/// Gives nothing when that cannot be stored. Without a day it is wanted for editing in place, and so is not
/// added to a tariff that has been sent.
[[nodiscard]] std::optional<ApprovedRow> EnsureTitlePage(Container& database, TariffKey tariff,
                                                         QDate day = {});

}  // namespace zq
