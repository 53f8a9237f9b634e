/*
 * Declares the print setup window and its controls. The controls are made by member initializers,
 * so they exist before the constructor body arranges and connects them, and the pointers never
 * change afterwards.
 */
#pragma once

#include "outputs/printed_tariff.h"
#include "ui/widgets/form_entry.h"
#include "ui/widgets/option_group.h"
#include "ui/widgets/section_tree.h"

namespace zq {

/// Asks how the tariff in force today is to be printed, and previews or prints it.
class PRINTTARIFF final : public form_entry {
public:
    static constexpr auto kName = "PRINTTARIFF";

    PRINTTARIFF(Workspace& workspace, TariffKey tariff);

private:
    // Option groups count their captions from 1, so this is the first caption of ogNumber.
    enum { kSystemNumber = 1 };
    // These follow the caption order of ogItems2Print, 1 for selected sections and 2 for all;
    // reordering the captions means changing the values too.
    enum { kSelectedSections = 1, kAllSections };

    [[nodiscard]] Piece Choices();
    // Reflects the controls at the moment of the call.
    [[nodiscard]] PrintOptions Options() const;
    void LoadContents();
    void ShowTree(bool shown);
    void Print();

    QCheckBox* const chkInsSectNum = MakeCheckBox("chkInsSectNum", "&Insert Section Number and Title", true);
    OptionGroup* const ogNumber =
        new OptionGroup("ogNumber", {"Use System Section Number", "Use Company Number"});
    QCheckBox* const chkPrintSectData = MakeCheckBox("chkPrintSectData", "Print Additional Section &Data");
    QCheckBox* const chkEffDate = MakeCheckBox("chkEffDate", "Effective Date", true);
    QCheckBox* const chkStatus = MakeCheckBox("chkStatus", "Status", true);
    QCheckBox* const chkRevNum = MakeCheckBox("chkRevNum", "Filing #", true);
    QCheckBox* const chkDocket = MakeCheckBox("chkDocket", "Docket #");
    QCheckBox* const chkZEMBOrd = MakeCheckBox("chkZEMBOrd", "ZEMB Order");
    QCheckBox* const chkInsPgBreak = MakeCheckBox("chkInsPgBreak", "Page &Break between Sections");
    QCheckBox* const chkGenTOC = MakeCheckBox("chkGenTOC", "&Generate Table of Contents");
    QCheckBox* const chkPreview =
        MakeCheckBox("chkPreview", "Pre&view Result (allows exporting to Word, PDF, etc)", true);
    OptionGroup* const ogItems2Print =
        new OptionGroup("ogItems2Print", {"Print only Selected Sections", "Print all Sections in Tariff"});
    // Loaded even while hidden, so it is ready when the user switches to selected sections.
    ocxtree* const oTree1 = new ocxtree("oTree1");
};

}  // namespace zq
