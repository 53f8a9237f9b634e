#pragma once

#include <algorithm>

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

}  // namespace zq
