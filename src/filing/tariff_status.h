#pragma once

#include "tariff/desktop.h"

namespace zq {

/// Moves a tariff, and the versions that ZEMB has not yet decided on, to NotBaselined, BaselinePending or
/// BaselineAccepted. Changes nothing while another desktop holds one of the rows.
[[nodiscard]] bool SetTariffStatus(Container& database, TariffKey tariff, StatusCode status);

/// Stores the status of the tariff alone. It is a write.
void StoreTariffStatus(Container& database, TariffKey tariff, StatusCode status);

/// Brings the working context up to date after a transaction that may have changed a tariff's status.
void RefreshTariffStatus(Desktop& desktop, TariffKey tariff);

}  // namespace zq
