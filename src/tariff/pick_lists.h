#pragma once

#include "platform/tables/container.h"
#include "tariff/records.h"

// What the user can choose from, in the order in which it is offered.

namespace zq {

[[nodiscard]] std::vector<CompanyRow> CompaniesByName(Container& database);
[[nodiscard]] std::vector<TariffRow> TariffsByTitle(Container& database, int company);
/// The access levels of sections and attachments.
[[nodiscard]] std::vector<CodeRow> PrivilegeCategories(Container& database);
/// The types that a baselined tariff of a program can file; without a program, all types of all programs.
[[nodiscard]] std::vector<FilingTypeRow> FilingTypesByProgram(Container& database, const QString& program);

}  // namespace zq
