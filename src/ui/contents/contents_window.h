#pragma once

#include "filing/proposals.h"
#include "tariff/section_history.h"
#include "ui/filings/filing_picker.h"
#include "ui/widgets/form_entry.h"
#include "ui/widgets/grid.h"
#include "ui/widgets/section_tree.h"

namespace zq {

class PopMenu;
class TextSheet;

/// One tariff on the view date: the tree of its sections, the versions of the selected section, and the text
/// of the selected version. All work on sections starts from its shortcut menus.
class CONTENTS final : public form_entry {
public:
    static constexpr auto kName = "CONTENTS";

    CONTENTS(Workspace& workspace, TariffKey tariff);

private:
    // What is shown (contents_window.cpp)
    void Build();
    void SetUpPrint();
    void Connect();
    bool Init() override;
    void ShowCaption();
    void FollowTariffList();
    void LoadTree();
    void RefreshTree();
    void ShowHistory();
    void RefreshHistory();
    /// Shows anew what the database holds for the selected section; without one it does nothing.
    void RefreshList();
    void ShowVersion();
    void ShowCompanyNumbers(bool show);
    [[nodiscard]] bool IsBaselined() const { return nTariffStatus != StatusCode::NotBaselined; }
    /// Section 0 when no node is selected.
    [[nodiscard]] SectionKey Selected() const;

    // The menus, and what they offer for any tariff (contents_menus.cpp)
    void nonbase_content(PopMenu& menu);
    void base_content(PopMenu& menu);
    void sect_hist(PopMenu& menu);
    void AddCopyBars(PopMenu& menu);
    void TreeViewSect();
    void TreeViewTitlePage();
    void JumpToSection();
    void Copy(bool withSubsections);
    void Paste(const FilingOption& into);
    void JumpToFiling();
    void ViewSelectedVersion();

    // Changing a tariff that is not yet baselined (direct_commands.cpp)
    /// The row of the selected node. A node whose row a colleague has deleted is reported and removed.
    [[nodiscard]] std::optional<ApprovedRow> StoredSelection();
    void TreeEditSect();
    void TreeAddSect();
    void TreeAddSubSect();
    void AddUnder(int parent);
    void TreeDeleteItem();
    void TreeSetEffDate();
    void Renumber();
    void BumpNumbers();
    void TreeEditTitlePage();

    // Proposing changes in a filing (filing_commands.cpp)
    [[nodiscard]] std::optional<FilingOption> PickFiling(PickerPlace place = PickerPlace::AtMenu);
    void TreeReviseSect();
    void ReviseSelectedVersion();
    void TreeReviseTitlePage();
    void Revise(const SectionVersion& version, const QString& table, const Message& done);
    void TreeAddSect_Baselined();
    void TreeAddSubSect_Baselined();
    void ProposeUnder(int parent, NewSection kind);
    void SectionCancel();
    void PasteIntoFiling();

    const QDate dCurrEffDate;
    ocxtree* const oTree1 = new ocxtree("oTree1");
    QCheckBox* const chkUseAltNum = MakeCheckBox("chkUseAltNum", "Show Co&mpany Specified Section Numbers");
    Grid<HistoryRow>* const gridSections;
    QLineEdit* const txtSection = MakeInfoBox("txtSection");
    QLineEdit* const txtAltNum = MakeInfoBox("txtAltNum");
    QLineEdit* const txtDocket = MakeInfoBox("txtDocket");
    TextSheet* const oTx;
};

}  // namespace zq
