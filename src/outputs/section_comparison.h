#pragma once

#include <vector>

#include "platform/richtext/document.h"
#include "tariff/desktop.h"
#include "tariff/records.h"

// Two plain texts of one section, side by side.

namespace zq {

struct SectionComparison {
    QString textBase;
    QString textNew;
    QString description;
};

/// A version of a section in some filing.
struct OtherProposal {
    ProposedRow version;
    QString revision_title;
};

/// The versions of the same section in every other filing and option, in the order of both.
[[nodiscard]] std::vector<OtherProposal> OtherProposals(Container& database, const ProposedRow& version);
/// `version` is the base.
[[nodiscard]] SectionComparison ComparisonWithOther(Container& database, const ProposedRow& version,
                                                    const OtherProposal& other);
/// The version in force today is the base; a section that has none is new throughout.
[[nodiscard]] SectionComparison ComparisonWithEffective(Desktop& desktop, const ProposedRow& version);

/// A table of the new text's lines between the line numbers of both, with the changes in colour. It is empty
/// when the texts do not differ. On paper, the description heads each page.
[[nodiscard]] RichDocument DifferenceReport(const SectionComparison& comparison);
/// Selects the first change behind the cursor in such a report, or else goes to its end.
[[nodiscard]] QTextCursor NextChange(QTextCursor cursor);

}  // namespace zq
