/*
 * Shows the differences between two texts of a section. BaselineCompare() opens the window
 * directly on the comparison with the effective text, while CompareToOtherFiling() first has the
 * user pick a version from another filing. The comparison is made before the window is built; the
 * window renders it as a report and steps through the changes from the cursor.
 */
#include "ui/outputs/comparison_window.h"

#include <QPlainTextEdit>
#include <QToolTip>

#include "ui/widgets/rich_text/printing.h"
#include "ui/widgets/rich_text/text_sheet.h"
#include "ui/widgets/workspace.h"

namespace zq {

SECTCOMP::SECTCOMP(Workspace& workspace, TariffKey tariff, const SectionComparison& comparison)
    : form_entry(workspace, tariff, kName, "Text Comparison"),
      oTx(new TextSheet(TextSheet::View::Pane, TextSheet::EditMode::Editable)) {
    omittedButtons = Qt::WindowMinimizeButtonHint;
    QPlainTextEdit* description = MakeInfoEditBox("edtDescription", comparison.description);
    // Room for about four lines: a line spacing of 16 pixels gives a height of 64.
    description->setFixedHeight(4 * fontMetrics().lineSpacing());
    // The lambda captures only this, so it has to name the member; the plain name would mean the
    // constructor's parameter.
    const auto print = [this] { PrintDocument(this->workspace, oTx->Document(), "Section Compare"); };
    QPushButton* next = MakeButton("btnNextChange", "&Next Change", [this] { ShowNextChange(); });
    // With this policy a right click emits the signal below, which shows the color number.
    next->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(next, &QWidget::customContextMenuRequested, this, &SECTCOMP::ShowColorNumber);
    Arrange(Down({description, Grow(oTx)}),
            {MakeButton("btnPrint", "&Print", print, "print"), Gap(), next, MakeCloseButton("&Close")},
            {720, 480});
    oTx->Show(DifferenceReport(comparison));
    TellWhatPastesLeaveOut(*oTx, prompter);
}

void SECTCOMP::ShowNextChange() {
    // The sheet starts out editable; the first jump makes it read-only, and nothing in this class
    // turns that back.
    oTx->SetEditMode(TextSheet::EditMode::ReadOnly);
    // The search starts at the cursor, so repeated clicks walk on through the report, and placing
    // the cursor elsewhere changes where they resume.
    oTx->SetCursor(NextChange(oTx->Cursor()));
}

void SECTCOMP::ShowColorNumber() {
    const QColor color = oTx->CharFormat().foreground().color();
    // Red is the lowest byte and blue the third: pure red gives 255, pure blue 255 << 16 =
    // 16711680.
    const int number = color.blue() << 16 | color.green() << 8 | color.red();
    QToolTip::showText(QCursor::pos(), QString("ForeColor: %1").arg(number), this);
}

SECTSELECT::SECTSELECT(Workspace& workspace, TariffKey tariff, const std::vector<OtherProposal>& versions)
    : form_entry(workspace, tariff, "SECTSELECT", "Form1"),
      lstItems(new Grid<OtherProposal>(
          "lstItems",
          {{"Revision Title", 0, &OtherProposal::revision_title},
           {"Option", 8, [](const OtherProposal& other) { return other.version.option_letter; }}})),
      hasItems(!versions.empty()) {
    HideBanner();
    Arrange(lstItems,
            {MakeDefaultButton("btnSelect", "&Select", [this] { Accept(); }),
             MakeCloseButton("&Cancel", "btnCancel")},
            {420, 260});
    // An empty list gets a placeholder row that can be selected like a real one; hasItems lets
    // Result() tell them apart and return nothing.
    lstItems->SetRows(hasItems ? versions : std::vector<OtherProposal>{{.revision_title = "No Items"}});
    connect(lstItems, &basegrid::RowActivated, this, &baseform::Accept);
}

std::optional<OtherProposal> SECTSELECT::Result() const {
    return hasItems ? lstItems->Current() : std::nullopt;
}

void CompareToOtherFiling(Workspace& workspace, const ProposedRow& version) {
    Desktop& desktop = workspace.desktop;
    SECTSELECT picker(workspace, version.Tariff(), OtherProposals(desktop.Database(), version));
    // A cancelled dialog and an accepted placeholder both end here without a window.
    if (const auto other = picker.ShowModal() ? picker.Result() : std::nullopt) {
        workspace.DoForm<SECTCOMP>(version.Tariff(),
                                   ComparisonWithOther(desktop.Database(), version, *other));
    }
}

void BaselineCompare(Workspace& workspace, const ProposedRow& version) {
    workspace.DoForm<SECTCOMP>(version.Tariff(), ComparisonWithEffective(workspace.desktop, version));
}

}  // namespace zq
