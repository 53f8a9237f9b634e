#include "ui/filings/list_page.h"

#include "filing/definition.h"
#include "filing/filing_lists.h"
#include "tariff/lookups.h"
#include "tariff/section_numbers.h"
#include "tariff/statuses.h"
#include "ui/filings/copy_dialog.h"
#include "ui/filings/definition_dialog.h"
#include "ui/outputs/report_commands.h"
#include "ui/outputs/review_package_dialog.h"
#include "ui/widgets/command.h"
#include "ui/widgets/pop_menu.h"

namespace zq {
namespace {

using enum StatusCode;

constexpr std::pair<const char*, std::optional<StatusCode>> kStatusFilters[] = {
    {"Non-baselined", NotBaselined},
    {"Baseline Pending", BaselinePending},
    {"Baseline Rejected", BaselineRejected},
    {"Baseline Accepted", BaselineAccepted},
    {"Baseline Withdrawn", BaselineWithdrawn},
    {"Work in Progress", Open},
    {"Pending", Pending},
    {"Rejected", Rejected},
    {"All", std::nullopt},
};

Grid<FilingRow>* MakeFilingGrid(const Clock& clock) {
    constexpr int kTitleColumn = 1;
    constexpr int kStatusColumn = 2;
    auto* grid = new Grid<FilingRow>(
        "gridFilings",
        {{"Filing #", 5, &FilingRow::revision_id},
         {"Title/Description", 0, &FilingRow::revision_title},
         {"Status", 22,
          [](const FilingRow& row) { return RevisionTextStatus(row.revision_status).trimmed(); }},
         {"Submitted", 20, &FilingRow::submitted},
         {"ZEMB Docket", 15, &FilingRow::ZEMB_docket}});
    grid->setAlternatingRowColors(false);
    grid->decorate = [&clock](const FilingRow& row, int column, int role) {
        const QColor colour = ColorCodeRevStatus(row, clock.Today());
        const bool background =
            role == Qt::BackgroundRole && (column == kTitleColumn || column == kStatusColumn);
        // The highlight covers the background of the current row, and a waiting baseline is the only row.
        const bool swatch = role == Qt::DecorationRole && column == kStatusColumn && colour != Qt::white;
        return background || swatch ? QVariant(colour) : QVariant();
    };
    return grid;
}

auto HasId(int filing) {
    return [filing](const FilingRow& row) { return row.revision_id == filing; };
}

}  // namespace

QColor ColorCodeRevStatus(const FilingRow& filing, QDate today) {
    constexpr int kDaysToYellow = 15;
    constexpr int kDaysToRed = 25;
    const bool waiting = (filing.revision_status == BaselinePending || filing.revision_status == Pending) &&
                         !filing.ZEMB_docket_date.isValid();
    const qint64 days = waiting ? filing.submitted.date().daysTo(today) : 0;
    return days >= kDaysToRed ? Qt::red : days >= kDaysToYellow ? Qt::yellow : Qt::white;
}

FilingListPage::FilingListPage(Workspace& workspace, TariffKey tariff)
    : FilingPage(workspace, "Page1"), grid(MakeFilingGrid(desktop.clock)), tariff(tariff) {
    QPushButton* btnNew = WithTip("Create a new Revision Filing for the Tariff",
                                  MakeButton("btnNew", "&New", [this] { New(); }));
    QPushButton* btnEdit = WithTip("Redefine Revision Data (type of revision, POC, etc)",
                                   MakeButton("btnEdit", "R&eDefine", [this] { Redefine(); }));
    QPushButton* btnDelete =
        WithTip("Delete the Selected Revision", MakeButton("btnDelete", "&Delete", [this] { Delete(); }));
    needFiling = {btnEdit, btnDelete};
    Arrange({Across({btnNew, btnEdit, btnDelete, Gap(), FilterBoxes()}), Grow(grid), Details()});
    SetPopMenu(grid, [this](PopMenu& menu) { revmenu_grid(menu); });
}

QLayout* FilingListPage::FilterBoxes() {
    for (const auto& [caption, status] : kStatusFilters) {
        cboRevShow->addItem(caption);
    }
    cboRevShow->setCurrentText("All");
    txtSectNum->setPlaceholderText("Section number");
    // Filtering reads the list again, which may meet a database that someone else holds.
    const auto filter = [this] { RunCommand(this, "Filter", [this] { RevisionFilterSet(); }); };
    connect(cboRevShow, &QComboBox::activated, this, filter);
    connect(txtSectNum, &QLineEdit::editingFinished, this, filter);
    QLabel* label = MakeLabel("Fi&lter:");
    label->setBuddy(cboRevShow);
    return Across({label, WithTip("Revision Status", cboRevShow),
                   Narrow(15, WithTip("Show revisions containing the entered section number", txtSectNum))});
}

QLayout* FilingListPage::Details() {
    QPushButton* btnAddOption = MakeButton("btnAddOption", "+", [this] { ChangeOptions(AddOption); });
    QPushButton* btnRemoveOption =
        MakeButton("btnRemoveOption", "-", [this] { ChangeOptions(RemoveLastOption); });
    needFiling.insert(needFiling.end(), {btnAddOption, btnRemoveOption});
    edComments->setFixedHeight(3 * fontMetrics().lineSpacing() + 12);

    std::vector<Captioned> lines = ContactLines("Authorizing Person Email (Signer Email)");
    lines.insert(lines.begin(),
                 {"Filing Type:",
                  Across({Grow(FilingTypeBox()), MakeLabel("Options:"),
                          Narrow(10, Bound("txtOptions", &FilingRow::avail_options, "Available Options")),
                          Narrow(2, WithTip("Add Additional Option", btnAddOption)),
                          Narrow(2, WithTip("Remove Last Option", btnRemoveOption))})});
    lines.push_back({"Comments:", edComments});
    return Labelled(lines);
}

void FilingListPage::Refresh() {
    edComments->setPlainText(oRevRec.filing_comment);
    for (QWidget* control : needFiling) {
        control->setEnabled(!grid->IsEmpty());
    }
}

void FilingListPage::Reread() {
    std::vector<FilingRow> filings = FilingsOf(desktop.Database(), tariff);
    if (filter.status) {
        std::erase_if(filings, [&](const FilingRow& row) { return row.revision_status != filter.status; });
    }
    if (!filter.sectionNumber.isEmpty()) {
        const std::set<int> holders = RevContainSect(desktop.Database(), tariff, filter.sectionNumber);
        std::erase_if(filings, [&](const FilingRow& row) { return !holders.contains(row.revision_id); });
    }
    grid->RefreshRows(std::move(filings), HasId(oRevRec.revision_id));
}

bool FilingListPage::Select(int filing) {
    return grid->Select(HasId(filing));
}

void FilingListPage::ReloadCursor(int current) {
    filter = {};
    grid->ResetHeaderBackground();
    grid->RefreshRows(FilingsOf(desktop.Database(), tariff), HasId(current));
    grid->setFocus();
}

void FilingListPage::RevisionFilterSet() {
    const QString typed = txtSectNum->text().trimmed();
    filter = {kStatusFilters[cboRevShow->currentIndex()].second,
              typed.isEmpty() ? typed : WithFinalDot(typed)};
    txtSectNum->setText(filter.sectionNumber);
    Reread();
}

void FilingListPage::revmenu_grid(PopMenu& menu) {
    const bool any = !grid->IsEmpty();
    menu.Bar("Create New Filing", [this] { New(); });
    menu.Bar(
        "Edit Filing Information", [this] { Redefine(); }, any);
    menu.Bar(
        "Delete Selected Filing", [this] { Delete(); }, any);
    menu.Separator();
    menu.Bar(
        "Copy Filing", [this] { Copy(); }, any);
    menu.Separator();
    const FilingKey filing = oRevRec.Filing();
    menu.Bar(
        "Filing Summary Report", [this, filing] { ShowFilingSummary(workspace, filing); }, any);
    menu.Bar(
        "Create Filing Review Package", [this, filing] { workspace.DoForm<POPREVIEWPACKAGE>(filing); }, any);
}

void FilingListPage::New() {
    if (!CanCreateFiling(desktop, tariff)) {
        return;
    }
    FilingRow blank;
    blank.SetTariff(tariff);
    const auto created = workspace.DoForm<NEWREVISION>(blank);
    ReloadCursor(oRevRec.revision_id);
    if (created) {
        Q_EMIT workspace.FilingChanged(*created);
    }
}

void FilingListPage::Redefine() {
    if (const auto stored = FilingToRedefine(desktop, oRevRec.Filing())) {
        workspace.DoForm<NEWREVISION>(*stored);
        ReloadCursor(stored->revision_id);
    }
    Announce();
}

void FilingListPage::Delete() {
    const FilingKey filing = oRevRec.Filing();
    if (DeleteFiling(desktop, filing)) {
        ReloadCursor(0);
    }
    Q_EMIT workspace.FilingChanged(filing);
}

void FilingListPage::Copy() {
    if (!CanCopyFiling(desktop, oRevRec)) {
        return;
    }
    if (const auto copy = workspace.DoForm<POPCOPYREV>(oRevRec)) {
        if (copy->tariff == tariff) {
            ReloadCursor(copy->revision_id);
        } else {
            workspace.FormClose("REVISIONS", copy->tariff);
        }
        Q_EMIT workspace.FilingChanged(*copy);
    }
}

void FilingListPage::ChangeOptions(bool (*change)(Desktop&, FilingKey)) {
    change(desktop, oRevRec.Filing());
    Announce();
}

}  // namespace zq
