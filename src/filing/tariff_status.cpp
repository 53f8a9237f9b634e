/*
 * Stores a tariff's status in its own row, on request with that of its undecided versions, and
 * copies the stored status into the working context when that tariff is the current one.
 */
#include "filing/tariff_status.h"

#include "tariff/statuses.h"
#include "tariff/tariffs.h"

namespace zq {

void SetTariffStatus(Desktop& desktop, TariffKey tariff, StatusCode status) {
    StoreTariffStatus(desktop, tariff, status);
    // Relies on the numeric order of the codes: versions above BaselineAccepted keep theirs.
    desktop.Database().Update(ApprovedRow::kTable,
                              Of(tariff).And("sect_status <= ?", StatusCode::BaselineAccepted),
                              {{"sect_status", status}});
}

void StoreTariffStatus(Desktop& desktop, TariffKey tariff, StatusCode status) {
    desktop.Database().Update(
        TariffRow::kTable, Of(tariff),
        {{"tariff_status", GetEncStatus(tariff, status)}, {"t_stamp", desktop.clock.Now()}});
}

void RefreshTariffStatus(Desktop& desktop, TariffKey tariff) {
    if (desktop.context.CurrentTariff() == tariff) {
        desktop.context.nTariffStatus = GetTariffStatus(desktop.Database(), tariff);
    }
}

}  // namespace zq
