#pragma once

#include "tariff/desktop.h"
#include "tariff/records.h"

namespace zq {

/// The section that the user pastes at, and where the tree shows it. Section 0 stands for an empty tree.
struct PasteTarget {
    SectionKey section;
    int parent_id = 0;
    int level = 1;
    int revision_id = 0;  ///< The filing that proposes the copies; 0 puts them straight into the tariff.
    QString option_letter;
};

enum class PastePosition { Beside, Under };

/// Pastes copies under new ids, with their old numbers: all of them or, with a message, none.
/// Gives those that went straight into the tariff, parents first.
[[nodiscard]] std::optional<std::vector<ApprovedRow>> PasteSections(Desktop& desktop, const SectionCopy& copy,
                                                                    const PasteTarget& target,
                                                                    PastePosition position);

}  // namespace zq
