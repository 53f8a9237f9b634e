#pragma once

#include <algorithm>

#include "platform/tables/container.h"
#include "tariff/records.h"
#include "tariff/section_numbers.h"

namespace zq {

/// The order in which documents list the sections of a filing: option by option, in the tariff's order.
template <std::derived_from<ProposedRow> Proposal>
void SortByOptionAndNumber(std::vector<Proposal>& proposals) {
    std::ranges::stable_sort(proposals, {}, [](const ProposedRow& proposal) {
        return std::pair(proposal.option_letter, SectNumExpand(proposal.sect_num));
    });
}

/// The sections of a filing in that order.
template <std::derived_from<ProposedRow> Proposal = ProposedRow>
[[nodiscard]] std::vector<Proposal> SortedSectionsOf(Container& database, FilingKey filing) {
    auto proposals = database.Select<Proposal>(Of(filing));
    SortByOptionAndNumber(proposals);
    return proposals;
}

}  // namespace zq
