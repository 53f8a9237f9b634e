#pragma once

#include <compare>

#include "platform/tables/where.h"

namespace zq {

struct TariffKey {
    int respondent_id = -1;
    int tariff_id = -1;
    auto operator<=>(const TariffKey&) const = default;
};

struct FilingKey {
    TariffKey tariff;
    int revision_id = 0;
    auto operator<=>(const FilingKey&) const = default;
};

/// A section with all its versions.
struct SectionKey {
    TariffKey tariff;
    int sect_id = 0;
    auto operator<=>(const SectionKey&) const = default;
};

/// The rows that belong to a company, in any table that has its id.
[[nodiscard]] inline Where OfCompany(int company) {
    return Where("respondent_id = ?", company);
}

/// The rows that belong to a key, in any table that has its fields.
[[nodiscard]] inline Where Of(TariffKey tariff) {
    return Where("respondent_id = ? AND tariff_id = ?", tariff.respondent_id, tariff.tariff_id);
}

[[nodiscard]] inline Where Of(FilingKey filing) {
    return Of(filing.tariff).And("revision_id = ?", filing.revision_id);
}

[[nodiscard]] inline Where Of(SectionKey section) {
    return Of(section.tariff).And("sect_id = ?", section.sect_id);
}

}  // namespace zq
