#pragma once

#include "support/office.h"

namespace zq {

/// The office on the database that the stand-in hands out for its first sample company: ZEMB's reference
/// tables and templates, and the tariffs of standin/sample/companies.toml. The baselined one is current on
/// both desktops. A StandIn beside it knows the same filings.
class SampleCompany : public Office {
public:
    static constexpr int kCompany = 1201;
    static constexpr auto kCompanyName = "Alder Ridge Gas Transmission LLC";
    static constexpr auto kPin = "24681357";

    static constexpr TariffKey kBaselinedTariff{kCompany, 1};
    static constexpr TariffKey kUnfiledTariff{kCompany, 2};
    /// Accepted; revised 2.1. and 2.2. from 2024-11-01.
    static constexpr FilingKey kRateFiling{kBaselinedTariff, 2};
    /// Pending, with 4.4.2. accepted, 4.5.3. suspended and 4.8. undecided.
    static constexpr FilingKey kPendingFiling{kBaselinedTariff, 6};

protected:
    SampleCompany();
};

}  // namespace zq
