/*
 * Lets the user choose filing statuses and section statuses separately, then previews a report on
 * both lists. Each group is a StatusChoice, which connects its boxes in Arranged() and reads them
 * in Chosen(). Open() releases the dialogs already open before it opens one for the current
 * tariff.
 */
#include "ui/outputs/filing_status_dialog.h"

#include "outputs/filing_reports.h"
#include "ui/widgets/rich_text/document_preview.h"

namespace zq {
namespace {

constexpr auto kCaption = "Filing Status Report";

// Works in one direction, so each pair needs two calls. Unticking has no effect on the other box,
// which ends the chain and also allows both to be unticked.
void UntickWhenTicked(QCheckBox* box, QCheckBox* rival) {
    QObject::connect(rival, &QCheckBox::toggled, box, [box](bool ticked) {
        if (ticked) {
            box->setChecked(false);
        }
    });
}

}  // namespace

void RPTFILINGSTAT::Open(Workspace& workspace) {
    std::ranges::for_each(workspace.Forms<RPTFILINGSTAT>(), &baseform::Release);
    workspace.Open<RPTFILINGSTAT>(workspace.desktop.context.CurrentTariff());
}

RPTFILINGSTAT::RPTFILINGSTAT(Workspace& workspace, TariffKey tariff)
    : form_entry(workspace, tariff, "RPTFILINGSTAT", kCaption) {
    cHelpTopic = "REPORTS";
    omittedButtons = Qt::WindowMinMaxButtonsHint;
    Arrange(Across({Grow(filings.Arranged("Filing based items", "Filing Status")),
                    Grow(sections.Arranged("Sections within filing items", "Section Status"))}),
            {MakeDefaultButton("btnRun", "R&un Report", [this] { RunReport(); }), MakeCloseButton("&Close")},
            {500, 0});
}

void RPTFILINGSTAT::RunReport() {
    DocumentPreview::Open(workspace, tariff, TXREPORT, kCaption,
                          ReportFilingStatus(desktop, tariff, filings.Chosen(), sections.Chosen()));
}

// Also makes the connections, so a second call would double them. Single boxes are tied only to
// the box for all, and can be ticked together.
QGroupBox* RPTFILINGSTAT::StatusChoice::Arranged(const QString& title, const QString& label) const {
    std::vector<Piece> pieces{MakeLabel(label), all};
    for (const auto& [box, status] : singles) {
        UntickWhenTicked(box, all);
        UntickWhenTicked(all, box);
        pieces.emplace_back(box);
    }
    pieces.push_back(Gap());
    return Boxed(title, Down(pieces));
}

std::vector<StatusCode> RPTFILINGSTAT::StatusChoice::Chosen() const {
    if (all->isChecked()) {
        // Taken from the full list, not from the boxes, so it is not limited to statuses that have
        // one.
        return {everyStatus.begin(), everyStatus.end()};
    }
    // Keeps the list from being empty when no box is ticked. With only "Filed" ticked, the result
    // is {Invalid, Pending}.
    std::vector chosen{StatusCode::Invalid};
    for (const auto& [box, status] : singles) {
        if (box->isChecked()) {
            chosen.push_back(status);
        }
    }
    return chosen;
}

}  // namespace zq
