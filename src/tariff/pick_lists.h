#pragma once

#include "platform/tables/container.h"
#include "tariff/records.h"

// What the user can choose from, in the order in which it is offered.

namespace zq {

[[nodiscard]] std::vector<CompanyRow> CompaniesByName(Container& database);
[[nodiscard]] std::vector<TariffRow> TariffsByTitle(Container& database, int company);
/// The access levels of sections and attachments.
[[nodiscard]] std::vector<CodeRow> PrivilegeCategories(Container& database);
[[nodiscard]] std::vector<FilingTypeRow> FilingTypesByProgram(Container& database);

}  // namespace zq
