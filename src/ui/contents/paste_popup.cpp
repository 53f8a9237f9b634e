/*
 * Shows what was copied and where it would go, lets the user choose the level, and keeps the
 * pasted rows for Result() once PasteSections has succeeded.
 */
#include "ui/contents/paste_popup.h"

namespace zq {

POPPASTESECTIONS::POPPASTESECTIONS(Workspace& workspace, const SectionCopy& copy, const PasteTarget& target,
                                   const QString& targetLabel)
    : form_entry(workspace, target.section.tariff, kName, "Pasting Sections"), copy(copy), target(target) {
    lAtPointer = true;
    auto* chkSubsections =
        MakeCheckBox("chkSubsections", "Paste will include Subsections", copy.CopySectIncludeChildren);
    // Disabled because it only reports how the copy was made.
    chkSubsections->setEnabled(false);
    // Section 0 is no real section, so there is no level to choose.
    cboPosition->setEnabled(target.section.sect_id != 0);
    Arrange(Labelled({{"Pasting:", MakeInfoBox("txtSource", copy.CopySectDesc)},
                      {"", chkSubsections},
                      {"Target:", MakeInfoBox("txtTarget", targetLabel)},
                      {"", cboPosition}}),
            {MakeDefaultButton("btnPaste", "&Paste", [this] { Paste(); }), MakeCloseButton("&Cancel")},
            {440, 0});
}

void POPPASTESECTIONS::Paste() {
    // Index 0 is the first entry given to MakeComboBox, so reordering the entries would swap the
    // two meanings.
    const auto position = cboPosition->currentIndex() == 0 ? PastePosition::Beside : PastePosition::Under;
    if (auto sections = PasteSections(desktop, copy, target, position)) {
        pasted = std::move(*sections);
        Accept();
    }
}

}  // namespace zq
