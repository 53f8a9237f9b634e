#include "ui/filings/sections_page.h"

#include "filing/filing_lists.h"
#include "filing/filing_sections.h"
#include "filing/proposals.h"
#include "outputs/comparison_documents.h"
#include "outputs/filing_structure.h"
#include "tariff/filing_types.h"
#include "tariff/section_items.h"
#include "tariff/section_numbers.h"
#include "tariff/statuses.h"
#include "ui/filings/section_dialogs.h"
#include "ui/outputs/comparison_window.h"
#include "ui/widgets/pop_menu.h"

namespace zq {
namespace {

constexpr int kOptionColumn = 1;

}  // namespace

SectionsPage::SectionsPage(Workspace& workspace) : FilingPage(workspace, "Page3") {
    QPushButton* btnRefresh = MakeButton(
        "btnRefreshSectionList", {}, [this] { BuildSectCur(); }, "refresh");
    Arrange(
        {Labelled(HeadingLines()), Grow(grid), Grow(oTree1),
         Across({btnView, btnEdit,
                 WithTip("For Motion/Compliance/Withdrawal filings, previously submitted items are selected",
                         btnSelSection),
                 WithTip("Add New Subsection under selected section", btnAddSubSect), btnDelete, Gap(),
                 WithTip("Compares section against current effective section", btnCompareEffective),
                 btnToggleView, WithTip("Refresh List", btnRefresh)})});
    oTree1->hide();

    SetPopMenu(grid, [this](PopMenu& menu) { revsectionsmenu_grid(menu); });
    connect(grid, &basegrid::doubleClicked, this, [this](const QModelIndex& cell) {
        if (cell.column() <= kOptionColumn) {
            const RecNo clicked = grid->Current().value().recno;
            Mark([&](const Line& line) { return line.item_select != (line.recno == clicked); });
        }
    });
}

Grid<SectionsPage::Line>* SectionsPage::MakeGrid() {
    const auto label = [](const Line& line) { return SectionLabel(line); };
    const auto tariffOrder = [](const Line& line) { return SectNumExpand(line.sect_num); };
    const auto status = [this](const Line& line) { return SectionTextStatus(line, desktop.clock.Today()); };
    const auto mark = [](Line& line, const QVariant& marked) { line.item_select = marked.toBool(); };
    return new Grid<Line>("gridSections", {{"Section", 0, label, tariffOrder},
                                           {"Option", 6, &Line::option_letter},
                                           {"Effective", 10, &Line::effective_date},
                                           {"Priority", 6, &Line::apply_ord},
                                           {"Status", 22, status},
                                           {"Selected", 7, &Line::item_select, {}, mark}});
}

void SectionsPage::Activate() {
    BuildSectCur();
}

// The marks and the current row outlast a change, so that the user can go on with the same sections.
void SectionsPage::Refresh() {
    if (!IsActive()) {
        return;
    }
    QSet<RecNo> marked;
    for (const ProposedRow& row : Marked()) {
        marked << row.recno;
    }
    std::vector<Line> lines = ReadLines();
    for (Line& line : lines) {
        line.item_select = marked.contains(line.recno);
    }
    const RecNo current = grid->Current().value_or(Line()).recno;
    grid->RefreshRows(std::move(lines), [&](const Line& line) { return line.recno == current; });
    ShowStructure(showsStructure);
}

std::vector<SectionsPage::Line> SectionsPage::ReadLines() {
    std::vector<Line> lines;
    for (const ProposedRow& row : SectionsOf(desktop.Database(), oRevRec.Filing())) {
        lines.push_back({row});
    }
    return lines;
}

void SectionsPage::BuildSectCur() {
    grid->SetRows(ReadLines());
    ShowStructure(false);
}

void SectionsPage::ShowButtons() {
    const FilingTypes types(desktop.Database());
    const int type = oRevRec.submission_type;
    const bool rewrites = types.IsComplianceRevision(type) || types.IsAmendRevision(type);
    const bool onlyRefers = !rewrites && (types.IsMotionRevision(type) || types.IsWithdrawRevision(type));
    const bool open = oRevRec.revision_status == StatusCode::Open;
    const bool editable = open && !onlyRefers;
    const bool any = !grid->IsEmpty();
    const struct {
        QPushButton* button;
        bool shown;
        bool enabled;
    } states[] = {
        {btnView, !editable, any},
        {btnEdit, editable, editable && any},
        {btnSelSection, rewrites || onlyRefers, open},
        {btnAddSubSect, true, editable && any},
        {btnDelete, true, open && any},
        {btnCompareEffective, true, true},
    };
    for (const auto& [button, shown, enabled] : states) {
        button->setVisible(shown && !showsStructure);
        button->setEnabled(enabled);
    }
}

void SectionsPage::ShowStructure(bool show) {
    showsStructure = show;
    if (show) {
        SectionShowTree();
    }
    grid->setVisible(!show);
    oTree1->setVisible(show);
    btnToggleView->setText(show ? "Show &List" : "Show Str&ucture");
    ShowButtons();
}

void SectionsPage::SectionShowTree() {
    const ScopedProgress progress(desktop.prompter, "Building section structure view. Please wait.");
    oTree1->Clear();
    for (const StructureRow& row : FilingStructure(desktop, oRevRec.Filing())) {
        oTree1->AddSectID(row, row.in_filing ? ocxtree::Emphasis::Strong : ocxtree::Emphasis::Faint);
    }
    oTree1->Sort();
    oTree1->SelectFirst();
}

void SectionsPage::revsectionsmenu_grid(PopMenu& menu) {
    const Line current = grid->Current().value_or(Line());
    menu.Bar("Select All Sections of Filing", [this] { Mark([](const Line&) { return true; }); });
    menu.Bar("Select All in Option", [this, option = current.option_letter] {
        Mark([&](const Line& line) { return line.item_select || line.option_letter == option; });
    });
    menu.Bar("Clear All Selections", [this] { Mark([](const Line&) { return false; }); });
    menu.Separator();
    const bool open = oRevRec.revision_status == StatusCode::Open;
    menu.Bar(
        "Set Effective Date of Selected", [this] { SetEffectiveDate(); }, open);
    menu.Separator();
    menu.Bar(
        "Toggle Pro Forma Status (Selected)", [this] { ToggleMarked(); },
        btnEdit->isEnabled() && !btnEdit->isHidden());
    menu.Separator();
    menu.BarFor("Edit", btnEdit);
    menu.BarFor("Add Subsection", btnAddSubSect);
    menu.BarFor("Remove", btnDelete);
    menu.Separator();
    const bool any = !grid->IsEmpty();
    menu.Bar(
        "Baseline Compare", [this, current] { BaselineCompare(workspace, current); }, any);
    menu.Bar(
        "Compare to Other Filing", [this, current] { CompareToOtherFiling(workspace, current); }, any);
}

void SectionsPage::Mark(const std::function<bool(const Line&)>& marked) {
    grid->ChangeRows([&](Line& line) { line.item_select = marked(line); });
}

std::vector<ProposedRow> SectionsPage::Marked() const {
    std::vector<ProposedRow> marked;
    std::ranges::copy_if(grid->Rows(), std::back_inserter(marked), &Line::item_select);
    return marked;
}

void SectionsPage::OpenEditor(EditorMode mode) {
    const RecNo wanted = grid->Current().value().recno;
    // A colleague may have removed it.
    Refresh();
    if (grid->Current().value_or(Line()).recno == wanted) {
        workspace.DoForm<EDSECTION>(wanted, ProposedRow::kTable, mode);
    }
}

void SectionsPage::SelectLinkedSections() {
    if (!CanLinkSections(desktop.prompter, oRevRec)) {
        return;
    }
    if (const auto chosen = workspace.DoForm<SELECTREVSECTS>(oRevRec)) {
        LinkSections(desktop, oRevRec.Filing(), *chosen);
        Announce();
    }
}

void SectionsPage::AddSubsection() {
    const Line parent = grid->Current().value();
    const auto added = RevSectAdd(desktop, NewSection::Subsection, parent.Filing(), parent.option_letter,
                                  {parent.sect_id, parent.tree_str, parent.sect_num});
    Announce();
    if (added) {
        grid->Select([&](const Line& line) { return line.recno == *added; });
        workspace.DoForm<EDSECTION>(*added, ProposedRow::kTable);
    }
}

void SectionsPage::Remove() {
    if (RemoveFromFiling(desktop, grid->Current().value())) {
        BuildSectCur();
    }
    Announce();
}

void SectionsPage::SetEffectiveDate() {
    if (workspace.DoForm<POPSETEFFDATE>(oRevRec, Marked())) {
        Announce();
    }
}

void SectionsPage::ToggleMarked() {
    ToggleProForma(desktop, oRevRec.Filing(), Marked());
    Mark([](const Line&) { return false; });
    Announce();
}

void SectionsPage::CompareMarked() {
    Compare2Effective(desktop, oRevRec.Filing(), Marked());
}

}  // namespace zq
