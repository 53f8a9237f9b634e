/*
 * Keeps the search result table and shows it as a sortable grid with a preview of the current row.
 * Work on the table's contents goes through WithTable(), which opens the table when needed and
 * replaces it when it fails. List() is the one place that refills the grid: it reapplies the
 * remembered sort column, picks a row and then updates the preview. While the page is hidden no
 * preview is made; showEvent() catches up.
 */
#include "ui/search/results_page.h"

#include <QHeaderView>

#include "outputs/search_outputs.h"
#include "platform/os/error.h"
#include "search/search_run.h"
#include "tariff/tariffs.h"
#include "ui/filings/filings_window.h"
#include "ui/search/result_preview.h"
#include "ui/search/search_export_dialog.h"
#include "ui/widgets/command.h"
#include "ui/widgets/pop_menu.h"
#include "ui/widgets/rich_text/document_preview.h"

namespace zq {
namespace {

// Zero-based position of "ZEMB Docket" in MakeResultGrid(); it must follow any change to the
// column order there. Clicks on this header do not sort.
constexpr int kDocketColumn = 6;

const Message kNoTable{
    "Result Set Access/Create Problem",
    "   A problem occurred when trying to create the result set. If the problem persists,\n"
    "please restart the Tariff program, and try again. If the problem is still occurring,\n"
    "contact ZEMB Technical Support.",
    Icon::Information};
const Message kRemoveItem{"Remove Selected Result Item", "  Remove the selected item from the Results List?",
                          Icon::Question};

Grid<ListedResult>* MakeResultGrid() {
    // Only section results show a filing number; for others the cell is empty.
    const auto filingNumber = [](const ListedResult& row) {
        return row.IsSection() ? QVariant(row.rrevid) : QVariant();
    };
    return new Grid<ListedResult>("basegrid1", {{"Filing Title", 0, &ListedResult::rrevtitle},
                                                {"Filing #", 5, filingNumber, &ListedResult::rrevid},
                                                {"Section #", 10, &ListedResult::rsectnum},
                                                {"Section Title", 0, &ListedResult::rsecttitle},
                                                {"Company #", 10, &ListedResult::raltnum},
                                                {"Section Status", 18, &ListedResult::rStatustxt},
                                                {"ZEMB Docket", 14, &ListedResult::rdocket}});
}

}  // namespace

ResultsPage::ResultsPage(Workspace& workspace, TariffKey tariff, QPushButton* closeButton)
    : workspace(workspace),
      desktop(workspace.desktop),
      tariff(tariff),
      basegrid1(MakeResultGrid()),
      contSect(new ResultPreview(desktop, tariff)) {
    const auto buttons =
        Across({MakeButton("Basebtn1", "Re&move List Item", [this] { RemoveListItem(); }), Gap(),
                WithTip("Create a summary report on the displayed search results",
                        MakeButton("btnGenerateReport", "&Generate Report", [this] { GenerateReport(); })),
                WithTip("Create 1 file per section, with a 'control' file detailing contents of each",
                        MakeButton("btnExportResults", "&Export Results", [this] { ExportResults(); })),
                closeButton});
    setLayout(Down({Grow(Panes(Qt::Vertical, {Grow(basegrid1, 2), Grow(contSect, 3)})), buttons}));
    layout()->setContentsMargins({});
    // Stays hidden until the first section is previewed, as SetViewSections() shows it.
    contSect->hide();

    // The page does the sorting, since the order must outlast the rows.
    disconnect(basegrid1->horizontalHeader(), &QHeaderView::sectionClicked, basegrid1, nullptr);
    connect(basegrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (column != kDocketColumn) {
            RunCommand(this, basegrid1->SortCommand(column), [this, column] { SortBy(column); });
        }
    });
    connect(basegrid1, &basegrid::CurrentRowChanged, this, &ResultsPage::Preview);
    SetPopMenu(basegrid1, [this](PopMenu& menu) { srch_rslt(menu); });
}

void ResultsPage::Load() {
    // The table may still be missing after this; List() then shows an empty grid.
    table = VPSRCHRSLT::Open(desktop.app);
    List();
}

bool ResultsPage::Search(const SearchOptions& options, const std::function<void(const QString&)>& progress) {
    // Stays false when the table cannot be had, when DoSearch declines, or when the table fails
    // midway.
    bool searched = false;
    WithTable([&](VPSRCHRSLT& results) {
        if (DoSearch(desktop, tariff, options, results, progress)) {
            // A new result set drops the sort order, while the other choices keep it: sorted by
            // column 3, the list is still sorted by column 3 afterwards. This must come before
            // List(), which applies the order.
            sortColumn = options.resultSet == ResultSet::CreateNew ? kUnsorted : sortColumn;
            List();
            searched = true;
        }
    });
    return searched;
}

void ResultsPage::showEvent(QShowEvent*) {
    // Loads on first showing if nobody has done so yet, and tries again on each showing while
    // there is no table.
    if (!table) {
        Load();
    }
    Preview();
}

void ResultsPage::srch_rslt(PopMenu& menu) {
    menu.Bar("Jump to Filing", [this] { JumpToFiling(); });
    menu.Separator();
    menu.Bar("Clear Sort Order", [this] {
        SortBy(kUnsorted);
        basegrid1->setFocus();
    });
}

void ResultsPage::SortBy(int column) {
    // Remembered here because refilling the grid needs it again; kUnsorted clears the order.
    sortColumn = column;
    basegrid1->ColumnIndexSort(column);
}

void ResultsPage::JumpToFiling() {
    const auto result = basegrid1->Current();
    // Without a current section result the key names just this page's tariff, with no filing in
    // it.
    const FilingKey filing = result && result->IsSection() ? result->Filing() : FilingKey{tariff};
    // A result can outlive its tariff, or stem from another database.
    if (GetTariffStatus(desktop.Database(), filing.tariff) == StatusCode::Invalid) {
        desktop.prompter.Tell(
            {"Tariff Not Found", "The tariff of this result is not available.", Icon::Information});
        return;
    }
    RevisionJump2Filing(workspace, filing);
}

void ResultsPage::RemoveListItem() {
    const auto result = basegrid1->Current();
    if (!desktop.prompter.Confirm(kRemoveItem, Answer::No) || !result) {
        return;
    }
    const int place = basegrid1->currentIndex().row();
    // Found before the removal, since List() replaces the rows. Removing row 4 makes row 3 current
    // again; removing row 0 passes 0, which List() takes as the first row.
    const RecNo above = place > 0 ? basegrid1->Rows()[place - 1].recno : 0;
    WithTable([&](VPSRCHRSLT& results) {
        results.Remove(*result);
        List(above);
    });
    basegrid1->setFocus();
}

void ResultsPage::GenerateReport() {
    // The progress notice lasts until the preview has been opened, as both are in the same scope.
    WithTable([this](const VPSRCHRSLT& results) {
        const ScopedProgress progress(desktop.prompter, "Generating Report. Please wait.");
        DocumentPreview::Open(workspace, tariff, TXREPORT, "Search Results",
                              SrchGenerateReport(results, desktop.clock.Today()));
    });
}

void ResultsPage::ExportResults() {
    // The dialog works on this page's own table through a reference, not on a copy.
    WithTable([this](const VPSRCHRSLT& results) { workspace.DoForm<SRCHEXPORT>(tariff, results); });
}

void ResultsPage::List(RecNo current) {
    {
        // Filling, sorting and selecting would each change the current row; with signals held
        // back, the preview is updated just once, after this block.
        const QSignalBlocker quiet(basegrid1);
        basegrid1->SetRows(table ? table->Listed() : std::vector<ListedResult>());
        if (sortColumn != kUnsorted) {
            basegrid1->ColumnIndexSort(sortColumn);
        }
        // Record number 0 stands for no particular row, so the test accepts the first one it
        // meets.
        basegrid1->Select([&](const ListedResult& row) { return current == 0 || row.recno == current; });
    }
    Preview();
}

void ResultsPage::Preview() {
    // Avoids loading text nobody sees.
    if (!isVisible()) {
        return;
    }
    const auto result = basegrid1->Current();
    if (!result) {
        contSect->Clear();
    } else if (result->IsSection()) {
        // The table can be used unchecked here: rows come only from it, so a current row means it
        // is present.
        contSect->SetViewSections(*result, *table);
    }
}

// Runs the action at most once. Only an action that completes returns early; a missing table and a
// failed one both end at the message below. After a failure the action is not repeated on the
// recovered table, so the user has to start it again.
void ResultsPage::WithTable(const std::function<void(VPSRCHRSLT&)>& action) {
    try {
        if (!table) {
            Load();
        }
        if (table) {
            action(*table);
            return;
        }
    } catch (const Error& error) {
        // Errors that do not stem from the table belong to the caller and pass through unchanged.
        if (!VPSRCHRSLT::IsAtFault(error)) {
            throw;
        }
        desktop.app.Write2Log("The search result table failed: " + error.Text());
        table = VPSRCHRSLT::Recover(desktop.app);
        // The grid still holds rows of the failed table, so it is filled anew from whatever
        // recovery gave.
        List();
    }
    desktop.prompter.Tell(kNoTable);
}

}  // namespace zq
