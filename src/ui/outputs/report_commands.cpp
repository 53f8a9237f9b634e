/*
 * Builds reports and opens them in preview windows. Each report arrives as an optional document,
 * and Preview() opens a window only when there is one. The returned window pointers let the filing
 * command place its second window relative to its first.
 */
#include "ui/outputs/report_commands.h"

#include <QAbstractItemView>

#include "outputs/filing_reports.h"
#include "outputs/review_documents.h"
#include "ui/widgets/rich_text/document_preview.h"

namespace zq {
namespace {

// A summary at (100, 50) puts the listing at (115, 80), so the edge of the lower window stays in
// view.
constexpr QPoint kListingOffset(15, 30);

// Returns null when there is no report, which callers must check before using the window.
DocumentPreview* Preview(Workspace& workspace, TariffKey tariff, const QString& caption,
                         std::optional<RichDocument> report) {
    return report ? DocumentPreview::Open(workspace, tariff, TXREPORT, caption, std::move(*report)) : nullptr;
}

/// A grid keeps what is typed into a cell until the focus leaves it, so the window's Close button takes it.
void FinishGridEdit(Workspace& workspace) {
    baseform* form = workspace.ActiveForm();
    if (form == nullptr) {
        return;
    }
    // Focus may sit in a cell's editor, a descendant of the grid, so the search climbs from the
    // focused widget towards the form.
    for (const QWidget* control = form->focusWidget(); control && control != form;
         control = control->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(control)) {
            if (auto* close = form->findChild<QWidget*>("btnClose")) {
                close->setFocus();
            }
            return;
        }
    }
}

}  // namespace

void ShowFilingRules(Workspace& workspace) {
    // Comes first, so that a value still being typed has left its cell before the listing is
    // built.
    FinishGridEdit(workspace);
    Preview(workspace, workspace.desktop.context.CurrentTariff(), "Filing Rules Listing",
            FilingRulesListing(workspace.desktop));
}

void ShowFilingSummary(Workspace& workspace, FilingKey filing) {
    Desktop& desktop = workspace.desktop;
    const QWidget* summary = Preview(workspace, filing.tariff, "Revision Summary Report",
                                     RevisionGenerateSummary(desktop, filing));
    const QWidget* listing = Preview(workspace, filing.tariff, "Revision Section Listing",
                                     RevisionSectionListing(desktop, filing));
    // Either report may be missing; the one that did open then stays where it is.
    if (summary && listing) {
        listing->parentWidget()->move(summary->parentWidget()->pos() + kListingOffset);
    }
}

}  // namespace zq
