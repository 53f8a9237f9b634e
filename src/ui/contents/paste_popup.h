#pragma once

#include "filing/paste.h"
#include "ui/widgets/form_entry.h"

namespace zq {

/// Pastes a copied section beside or under a target.
class POPPASTESECTIONS final : public form_entry {
public:
    static constexpr auto kName = "POPPASTESECTIONS";

    POPPASTESECTIONS(Workspace& workspace, const SectionCopy& copy, const PasteTarget& target,
                     const QString& targetLabel);

    /// The sections that went straight into the tariff, parents first.
    [[nodiscard]] std::vector<ApprovedRow> Result() const { return pasted; }

private:
    void Paste();

    const SectionCopy copy;
    const PasteTarget target;
    std::vector<ApprovedRow> pasted;
    QComboBox* const cboPosition =
        MakeComboBox("cboPosition", {"Paste at Same Level", "Paste as Sub-section of Target"});
};

}  // namespace zq
