#pragma once

#include "search/result_table.h"
#include "search/search_options.h"
#include "tariff/desktop.h"

namespace zq {

/// Searches the section versions of a tariff and adds those that pass to the results, or puts them in their
/// place. `progress` is told each step. False, with the user told why and the results as they were, when the
/// options do not allow a search. A search that throws leaves them too.
[[nodiscard]] bool DoSearch(Desktop& desktop, TariffKey tariff, const SearchOptions& options,
                            VPSRCHRSLT& results, const std::function<void(const QString&)>& progress);

}  // namespace zq
