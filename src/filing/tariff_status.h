#pragma once

#include "tariff/desktop.h"

namespace zq {

/// Moves a tariff, and the versions that ZEMB has not yet decided on, to NotBaselined, BaselinePending or
/// BaselineAccepted. A step of the caller's transaction.
void SetTariffStatus(Desktop& desktop, TariffKey tariff, StatusCode status);

/// The same for the tariff's own row alone, and for any status.
void StoreTariffStatus(Desktop& desktop, TariffKey tariff, StatusCode status);

/// Brings the working context up to date after such a transaction.
void RefreshTariffStatus(Desktop& desktop, TariffKey tariff);

}  // namespace zq
