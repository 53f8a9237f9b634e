#pragma once

#include "outputs/section_comparison.h"
#include "ui/widgets/form_entry.h"
#include "ui/widgets/grid.h"

namespace zq {

class TextSheet;

/// Shows how two texts of a section differ.
class SECTCOMP final : public form_entry {
    Q_OBJECT

public:
    static constexpr auto kName = "SECTCOMP";
    SECTCOMP(Workspace& workspace, TariffKey tariff, const SectionComparison& comparison);

private:
    void ShowNextChange();
    void ShowColorNumber();

    TextSheet* const oTx;
};

/// Lets the user pick one of a section's versions in other filings.
class SECTSELECT final : public form_entry {
    Q_OBJECT

public:
    SECTSELECT(Workspace& workspace, TariffKey tariff, const std::vector<OtherProposal>& versions);

    [[nodiscard]] std::optional<OtherProposal> Result() const;

private:
    Grid<OtherProposal>* const lstItems;
    const bool hasItems;
};

/// Asks for one of the other filings that hold the section, and shows how its text differs.
void CompareToOtherFiling(Workspace& workspace, const ProposedRow& version);
/// Shows what a filing changes in the text in force today.
void BaselineCompare(Workspace& workspace, const ProposedRow& version);

}  // namespace zq
