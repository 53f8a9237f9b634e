/*
 * Collects the print choices for a tariff and turns them into a printed document. Choices() lays
 * out the controls and ties dependent ones to their check boxes, while LoadContents() fills the
 * section tree. Nothing is stored between clicks: Print() calls Options(), which reads the
 * controls afresh, and passes the document either to a preview or to the printer. The tree shows
 * only while printing is limited to selected sections.
 */
#include "ui/outputs/print_setup_window.h"

#include "tariff/in_force.h"
#include "ui/widgets/rich_text/document_preview.h"
#include "ui/widgets/rich_text/printing.h"

namespace zq {
namespace {

constexpr int kIndent = 20;
constexpr int kTreeWidth = 340;

/// Choices that depend on the check box above them.
QWidget* Indented(Piece content) {
    QWidget* panel = Panel(content);
    panel->setContentsMargins(kIndent, 0, 0, 0);
    return panel;
}

}  // namespace

PRINTTARIFF::PRINTTARIFF(Workspace& workspace, TariffKey tariff)
    : form_entry(workspace, tariff, kName, "Print Tariff") {
    cHelpTopic = "REPORTS";
    omittedButtons = Qt::WindowMinMaxButtonsHint;
    oTree1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    oTree1->setMinimumWidth(kTreeWidth);
    oTree1->hide();
    // Set before Changed is connected below, so ShowTree() does not run for it; the tree has been
    // hidden by hand to match.
    ogItems2Print->SetValue(kAllSections);
    Arrange(Across({Choices(), Grow(oTree1)}),
            {MakeDefaultButton(
                 "btnPrint", "&Print", [this] { Print(); }, "print"),
             MakeCloseButton("&Close", "Btnclose1")},
            {480, 0});
    LoadContents();

    connect(ogItems2Print, &OptionGroup::Changed, this,
            [this](int option) { ShowTree(option == kSelectedSections); });
    connect(&workspace, &Workspace::SectionsChanged, this, [this](TariffKey changed) {
        if (Shows(changed)) {
            // The selection is read before the reload and put back after it, so that a change to
            // the sections elsewhere does not cost the user the choice made here.
            const std::vector<int> chosen = oTree1->SelectedSections();
            LoadContents();
            oTree1->SetSelectedSections(chosen);
        }
    });
}

Piece PRINTTARIFF::Choices() {
    QWidget* numbers = Indented(ogNumber);
    QSizePolicy policy = numbers->sizePolicy();
    // The hidden row keeps its space, so the boxes below do not jump when the check box is
    // toggled.
    policy.setRetainSizeWhenHidden(true);
    numbers->setSizePolicy(policy);
    connect(chkInsSectNum, &QCheckBox::toggled, numbers, &QWidget::setVisible);

    QWidget* items =
        Indented(Across({Down({chkEffDate, chkStatus, chkRevNum}), Down({chkDocket, chkZEMBOrd, Gap()})}));
    // The toggled signal comes only with a change, so the starting state has to be set by hand.
    items->setEnabled(false);
    connect(chkPrintSectData, &QCheckBox::toggled, items, &QWidget::setEnabled);

    return Down({Boxed("Sections", Down({chkInsSectNum, numbers, chkPrintSectData, items})),
                 Boxed("Document", Down({chkInsPgBreak, chkGenTOC, chkPreview})),
                 Boxed("Range", ogItems2Print), Gap()});
}

void PRINTTARIFF::LoadContents() {
    oTree1->Load(BuildTariffOutline(desktop, tariff, {}));
}

// The queued resize takes the frame to its least width and keeps its height, so the window widens
// with the tree and narrows again without it. It is dropped if this window is gone by then.
void PRINTTARIFF::ShowTree(bool shown) {
    oTree1->setVisible(shown);
    // The window's least size follows only once the layouts have heard of the change.
    QMetaObject::invokeMethod(
        this, [frame = parentWidget()] { frame->resize(frame->minimumSizeHint().width(), frame->height()); },
        Qt::QueuedConnection);
}

PrintOptions PRINTTARIFF::Options() const {
    PrintOptions options{
        .headings = {}, .lPgBrk = chkInsPgBreak->isChecked(), .lGenToc = chkGenTOC->isChecked()};
    // Unchecked, headings stays empty whatever ogNumber holds. Checked, option 1 gives System and
    // any other value gives Company.
    if (chkInsSectNum->isChecked()) {
        options.headings = ogNumber->Value() == kSystemNumber ? Numbering::System : Numbering::Company;
    }
    // The dependent boxes keep their ticks while disabled, so they count only when the box above
    // them is checked.
    if (chkPrintSectData->isChecked()) {
        options.sectionData = {.lSectEffDate = chkEffDate->isChecked(),
                               .lSectStatus = chkStatus->isChecked(),
                               .lSectRev = chkRevNum->isChecked(),
                               .lSectDocket = chkDocket->isChecked(),
                               .lSectZEMBOrd = chkZEMBOrd->isChecked()};
    }
    if (ogItems2Print->Value() == kSelectedSections) {
        const std::vector<int> selected = oTree1->SelectedSections();
        // With nothing selected this gives an empty set, which is not the same as leaving
        // onlySections unset.
        options.onlySections.emplace(selected.begin(), selected.end());
    }
    return options;
}

void PRINTTARIFF::Print() {
    RichDocument document = PrintTariff(desktop, tariff, desktop.clock.Today(), Options());
    if (chkPreview->isChecked()) {
        // A preview leaves this window open, so other choices can be tried; printing closes it,
        // but only when PrintDocument reports success.
        DocumentPreview::Open(workspace, tariff, TXGEN, "Tariff Print Preview/Export", std::move(document));
    } else if (PrintDocument(workspace, document, TXGEN.jobName)) {
        Accept();
    }
}

}  // namespace zq
