#pragma once

#include <set>

#include "platform/tables/container.h"
#include "tariff/context.h"
#include "tariff/records.h"

// Small questions to the database that many windows share. A missing row is never a fault.

namespace zq {

/// The company's name, or "<Company not Found>".
[[nodiscard]] QString GetCompName(Container& database, int company);
/// The code of the company's tariff program; empty when there is no such company.
[[nodiscard]] QString GetProgramType(Container& database, int company);

/// A filing as it is stored now.
[[nodiscard]] std::optional<FilingRow> FindFiling(Container& database, FilingKey filing);
/// The filing that was sent first, which is the baseline filing; 0 when none was ever sent.
[[nodiscard]] int RevisionGetInitialRevID(Container& database, TariffKey tariff);
/// The ids of the filings that hold a section of exactly this number; those of all filings for an empty one.
[[nodiscard]] std::set<int> RevContainSect(Container& database, TariffKey tariff, const QString& number);

/// Remembers, for the rest of the run, the filing of its tariff that the user last worked on.
void WorkingRevAdd(ZEMBTARIFF& context, FilingKey filing);
/// Its id; 0 when there is none.
[[nodiscard]] int WorkingRevGet(const ZEMBTARIFF& context, TariffKey tariff);

}  // namespace zq
