/*
 * Shows one tariff as a chain of three views: the section selected in the tree fills the grid with
 * its versions, and the version selected there fills the label boxes and the text sheet.
 * ShowHistory and ShowVersion are the two links of that chain, and the refresh methods enter it
 * again after a change while keeping the user's place where they can. Changes arrive as workspace
 * signals, and the handlers for sections and filings compare keys before they read anything. Reads
 * that must agree with one another run inside ReadConsistently.
 */
#include "ui/contents/contents_window.h"

#include "platform/os/error.h"
#include "tariff/in_force.h"
#include "tariff/section_items.h"
#include "ui/filings/filings_window.h"
#include "ui/outputs/naesb_dialog.h"
#include "ui/outputs/print_setup_window.h"
#include "ui/search/search_window.h"
#include "ui/widgets/command.h"
#include "ui/widgets/pop_menu.h"
#include "ui/widgets/rich_text/tariff_page.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {
namespace {

// Counts from 0 in the column list of MakeHistoryGrid, so it has to follow "Priority" if the
// columns are reordered.
constexpr int kPriorityColumn = 3;

QColor SetSectBackColor(const HistoryRow& row) {
    using enum StatusCode;
    // The retired date outranks the status: an accepted version that has been superseded comes out
    // grey, not green.
    if (row.retired_date.isValid()) {
        return {128, 128, 128};
    }
    switch (row.sect_status) {
        case Pending:
        case Suspended:
            return {255, 255, 0};
        case Accepted:
            return {0, 255, 0};
        case ConditionallyAccepted:
            return {0, 128, 0};
        case Rejected:
        case Withdrawn:
            return {128, 0, 0};
        default:
            // Relies on the numeric order of StatusCode: codes without a case of their own are
            // light grey from ProForma upward and white below it.
            return row.sect_status >= ProForma ? QColor(192, 192, 192) : QColor(255, 255, 255);
    }
}

Grid<HistoryRow>* MakeHistoryGrid() {
    auto* grid = new Grid<HistoryRow>("gridSections", {{"Effective", 12, &HistoryRow::effective_date},
                                                       {"Superceded", 12, &HistoryRow::retired_date},
                                                       {"Status", 0, &HistoryRow::text_status},
                                                       {"Priority", 9, &HistoryRow::apply_ord},
                                                       {"Reference", 12, &HistoryRow::user_text}});
    grid->decorate = [](const HistoryRow& row, int column, int role) -> QVariant {
        if (column != kPriorityColumn) {
            return {};
        }
        const QColor color = SetSectBackColor(row);
        if (role == Qt::ForegroundRole) {
            // QColor::value() is the largest of the three channels, so dark green (0, 128, 0)
            // gives 128 and gets white text, while light grey (192, 192, 192) gives 192 and gets
            // black.
            return QColor(color.value() <= 128 ? Qt::white : Qt::black);
        }
        return role == Qt::BackgroundRole ? QVariant(color) : QVariant();
    };
    return grid;
}

// The lambda holds a reference, so it may be used only while version lives; a temporary lasts just
// to the end of the full expression that contains the call. The table is compared as well because
// a record number identifies a row only within its own table.
auto SameVersionAs(const HistoryRow& version) {
    return [&version](const HistoryRow& row) {
        return row.recno == version.recno && row.table == version.table;
    };
}

}  // namespace

// dCurrEffDate is const: the window keeps the view date it was opened with, and today's date
// stands in when the context has no valid one. Connect follows Build, so signals raised while the
// widgets are arranged do not reach the handlers.
CONTENTS::CONTENTS(Workspace& workspace, TariffKey tariff)
    : form_entry(workspace, tariff, kName),
      dCurrEffDate(desktop.context.dCurrEffDate.isValid() ? desktop.context.dCurrEffDate
                                                          : desktop.clock.Today()),
      gridSections(MakeHistoryGrid()),
      oTx(new TextSheet(TextSheet::View::Column)) {
    lSavePosition = true;
    lAutoCenter = false;
    ShowCaption();
    Build();
    Connect();
}

void CONTENTS::Build() {
    const auto tree =
        Down({Grow(oTree1),
              WithTip("Check this to display the Company Specified Section numbers assigned to sections",
                      chkUseAltNum)});
    const auto history = Down({MakeHeading("Listing of Section Changes"), Grow(gridSections)});
    txtAltNum->setPlaceholderText("Company number");
    txtDocket->setPlaceholderText("Docket");
    const auto preview = Down({Across({Grow(WithTip("Section Number/Title", txtSection), 3),
                                       Grow(WithTip("Company Section Number", txtAltNum)),
                                       Grow(WithTip("ZEMB Docket", txtDocket))}),
                               Grow(oTx)});
    Arrange(Panes(Qt::Horizontal,
                  {Grow(tree, 1), Grow(Panes(Qt::Vertical, {Grow(history), Grow(preview, 2)}), 2)}),
            {MakeButton(
                 "btnShowFilings", "Go to Filing &List", [this] { workspace.DoForm<REVISIONS>(tariff); },
                 "filing"),
             WithTip("Search",
                     MakeButton(
                         "btnSearch", "&Search", [this] { workspace.DoForm<ZQSEARCH>(tariff); }, "search")),
             WithTip("Generate NAESB Output",
                     MakeButton("btnNAESB", "&NAESB", [this] { workspace.DoForm<NAESBGEN>(tariff); })),
             MakeButton(
                 "btnPrint", "&Print", [this] { SetUpPrint(); }, "print"),
             Gap(), MakeButton("btnRefresh", "R&efresh List", [this] { RefreshList(); }),
             MakeCloseButton("&Close", "btnClose1")},
            {900, 540});
}

void CONTENTS::SetUpPrint() {
    const ScopedProgress progress(prompter, "Setting up for Printing...");
    workspace.DoForm<PRINTTARIFF>(tariff);
}

void CONTENTS::Connect() {
    connect(oTree1, &ocxtree::CurrentSectionChanged, this, &CONTENTS::ShowHistory);
    connect(oTree1, &ocxtree::doubleClicked, this, [this] {
        RunCommand(this, "Open", [this] {
            // Only a section without subsections opens on a double click, for viewing or for
            // editing according to the tariff's status.
            if (oTree1->DescendantCount(Selected().sect_id) == 0) {
                IsBaselined() ? TreeViewSect() : TreeEditSect();
            }
        });
    });
    connect(gridSections, &basegrid::CurrentRowChanged, this, &CONTENTS::ShowVersion);
    // The tree is built again from the database, which someone else may hold at that moment.
    connect(chkUseAltNum, &QCheckBox::toggled, this, [this](bool show) {
        RunCommand(this, "Use Company Numbers", [this, show] { ShowCompanyNumbers(show); });
    });
    // The status is tested inside the lambda, each time it runs, so the menu follows a tariff
    // whose status changes while the window is open.
    SetPopMenu(oTree1, [this](PopMenu& menu) { IsBaselined() ? base_content(menu) : nonbase_content(menu); });
    SetPopMenu(gridSections, [this](PopMenu& menu) { sect_hist(menu); });

    connect(&workspace, &Workspace::TariffListChanged, this, &CONTENTS::FollowTariffList);
    // A save anywhere in this tariff renews the text of that section's node, but the history is
    // read again only if the saved section is the selected one.
    connect(&workspace, &Workspace::SectionSaved, this, [this](SectionKey section) {
        if (section.tariff == tariff) {
            oTree1->RefreshText(AcceptedVersions(desktop.Database(), section));
        }
        if (section == Selected()) {
            RefreshHistory();
        }
    });
    // This window's own commands emit the signal too. Sender and receiver share a thread, so
    // RefreshTree has finished before the line after the emit runs.
    connect(&workspace, &Workspace::SectionsChanged, this, [this](TariffKey changed) {
        if (changed == tariff) {
            RefreshTree();
        }
    });
    connect(&workspace, &Workspace::FilingChanged, this, [this](FilingKey filing) {
        if (filing.tariff == tariff) {
            RefreshHistory();
        }
    });
}

bool CONTENTS::Init() {
    const ScopedProgress progress(prompter, "Retrieving and arranging Content Data");
    // The tree, the first section's history and its text from one state of the database, which also spares
    // asking a share again before each of them whether a colleague has changed the file.
    desktop.Database().ReadConsistently([this] {
        // The sheet needs its page data before LoadTree, because loading the tree can already
        // select a section and put its text into the sheet.
        TxGenSetPageData(*oTx, desktop, tariff);
        LoadTree();
    });
    oTree1->setFocus();
    return true;
}

void CONTENTS::ShowCaption() {
    SetCaption(cTariffName.trimmed().isEmpty() ? "Tariff Contents"
                                               : "Tariff Contents - " + cTariffName.trimmed());
}

// The next new tariff may get the id of a deleted one, and with it this window.
void CONTENTS::FollowTariffList() {
    ShowCaption();
    // ShowHistory is called outright so that a tree left empty also clears the grid, the boxes and
    // the sheet, whether or not the load signalled a new selection.
    if (nTariffStatus == StatusCode::Invalid || !oTree1->Current()) {
        LoadTree();
        ShowHistory();
    }
}

// On a share each page is a round trip: the tree reads its places and its top level now, and each branch when
// the user opens it.
void CONTENTS::LoadTree() {
    // The callbacks capture this and run when the tree asks for more, so they must not outlive the
    // window. The last one lets the tree put several reads of its own into one state of the
    // database.
    oTree1->Load(
        BuildTariffPlaces(desktop, tariff, dCurrEffDate),
        {.below =
             [this](const std::set<int>& parents) {
                 return BuildTariffBranches(desktop, tariff, dCurrEffDate, parents);
             },
         .all = [this] { return BuildTariffOutline(desktop, tariff, dCurrEffDate); },
         .stored =
             [this](const std::vector<RecNo>& versions) {
                 return StoredOutlines(desktop.Database(), tariff, versions);
             },
         .consistently =
             [this](const std::function<void()>& reads) { desktop.Database().ReadConsistently(reads); }});
}

// ZEMB's answers decide which sections are in force, whereas a draft keeps its nodes whatever dates they get.
void CONTENTS::RefreshTree() {
    if (IsBaselined()) {
        // LoadTree replaces the nodes, so the selected id has to be noted before it and selected
        // again after it.
        const int selected = Selected().sect_id;
        LoadTree();
        oTree1->Select(selected);
    } else {
        oTree1->RefreshShown();
    }
    RefreshHistory();
}

void CONTENTS::ShowHistory() {
    // The versions and the text shown from one state of the database.
    desktop.Database().ReadConsistently([this] {
        // Without a current node the grid gets an empty list, and no query is made for section 0.
        const auto history =
            oTree1->Current() ? SectionHistory(desktop, Selected()) : std::vector<HistoryRow>();
        {
            // The rows pass through being current; only the one that stays so is worth reading.
            const QSignalBlocker quiet(gridSections);
            gridSections->SetRows(history);
            if (!history.empty()) {
                gridSections->Select(SameVersionAs(LeadingVersion(history, dCurrEffDate)));
            }
        }
        // The blocker is gone by now, but the signals it held back are lost, not postponed, so the
        // version has to be shown by a direct call.
        ShowVersion();
    });
}

void CONTENTS::RefreshHistory() {
    // Must be read before ShowHistory, which replaces the rows and selects the leading version. A
    // user who was looking at the third version is taken to the leading one and then back to the
    // third.
    const auto shown = gridSections->Current();
    ShowHistory();
    if (shown) {
        gridSections->Select(SameVersionAs(*shown));
    }
}

void CONTENTS::RefreshList() {
    if (oTree1->Current()) {
        ShowHistory();
    }
}

void CONTENTS::ShowVersion() {
    const auto version = gridSections->Current();
    // With no current row an empty one stands in, so the boxes are overwritten and do not keep the
    // labels of the version shown before.
    const HistoryRow shown = version.value_or(HistoryRow());
    for (const auto& [box, text] :
         {std::pair(txtSection, SectionLabel(shown)), std::pair(txtAltNum, shown.sect_alt_num),
          std::pair(txtDocket, shown.ZEMB_docket)}) {
        box->setText(text.trimmed());
        // setText leaves the cursor at the end, which would show the tail of a title longer than
        // its box; position 0 brings the beginning into view.
        box->setCursorPosition(0);
    }
    const QByteArray text = version ? ReadSectionText(desktop.Database(), *version) : QByteArray();
    // The guard covers only the loading into the sheet. ReadSectionText runs before it, so an
    // error from the database still goes on to the caller.
    CatchOutside([&] { oTx->LoadTxData(text); },
                 [&](const Error& error) {
                     // One unreadable text must not end the program each time its tariff opens.
                     app.Write2Log("Section " + SectionLabel(shown) + " could not be shown: " + error.Text());
                     oTx->ShowFailure(error.Text());
                 });
}

void CONTENTS::ShowCompanyNumbers(bool show) {
    const ScopedProgress progress(prompter, "Rebuilding data. Please wait.");
    // The choice has to reach the tree before RefreshShown, so that the refresh already works with
    // it. Afterwards the selection goes to the first node, not back to the earlier one.
    oTree1->ShowCompanyNumbers(show);
    oTree1->RefreshShown();
    oTree1->SelectFirst();
}

// The tariff is filled in even without a selection, so a caller that needs a real section has to
// test the current node or the id.
SectionKey CONTENTS::Selected() const {
    const auto version = oTree1->Current();
    return {tariff, version ? version->sect_id : 0};
}

}  // namespace zq
