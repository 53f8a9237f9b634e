#include "ui/filings/submit_page.h"

#include "filing/filing_fee.h"
#include "filing/filing_guard.h"
#include "filing/submission.h"
#include "tariff/filing_types.h"
#include "ui/widgets/command.h"
#include "ui/widgets/look.h"

namespace zq {
namespace {

QFrame* MakeRule(const QString& name) {
    auto* rule = Named(name, new QFrame);
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    rule->setFixedHeight(2 * kControlSpacing);
    return rule;
}

}  // namespace

SubmitPage::SubmitPage(Workspace& workspace)
    : FilingPage(workspace, "Page4"), txtFilingFee(MakeTextBox("txtFilingFee", kFilingFeeLength)) {
    QFrame* Shape1 = MakeRule("Shape1");
    QLabel* reminder = MakeLabel("This address must be registered at ZEMB (via Pindrel)");
    Tint(reminder, QPalette::WindowText, kAccentColor);
    std::vector<Captioned> lines = HeadingLines();
    std::ranges::copy(ContactLines("If not registered at ZEMB, the filing will be rejected"),
                      std::back_inserter(lines));
    lblFilingFee->setBuddy(txtFilingFee);
    txtStatus->setAlignment(Qt::AlignCenter);
    Arrange({Labelled(lines), Across({Gap(), reminder}), Shape1,
             Across({lblFilingFee,
                     Grow(WithTip("Enter the appropriate filing fee reference or code", txtFilingFee))}),
             Gap(), txtStatus, MakeRule("Shape2"), Across({Gap(), btnSubmit, Gap()})});
    txtStatus->hide();

    connect(txtFilingFee, &QLineEdit::editingFinished, this, &SubmitPage::SaveFee);
    // Kept out of sight: support tells a user about it when a filing is stuck.
    Shape1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Shape1, &QWidget::customContextMenuRequested, this, &SubmitPage::Reset);
}

void SubmitPage::Refresh() {
    const bool needsFee = FilingTypes(desktop.Database()).IsFilingFeeRevision(oRevRec.submission_type);
    txtFilingFee->setText(needsFee ? RevisionFilingFeeLoad(oRevRec) : QString());
    txtFilingFee->setVisible(needsFee);
    lblFilingFee->setVisible(needsFee);
    btnSubmit->setEnabled(IsUnsent(oRevRec.revision_status));
}

void SubmitPage::SaveFee() {
    if (txtFilingFee->isModified()) {
        // A refusal's message takes the focus, which would end the editing a second time.
        txtFilingFee->setModified(false);
        // A command of its own, which the user gave by leaving the box: guarded, and in the database opened
        // anew once its folder is back.
        RunCommand(txtFilingFee, "Filing Reference", [this] {
            RevisionFilingFeeSave(desktop, oRevRec.Filing(), txtFilingFee->text());
            Announce();
        });
    }
}

void SubmitPage::Submit() {
    const FilingKey filing = oRevRec.Filing();
    // The access key presses the button without leaving the fee box.
    SaveFee();
    ExchangeWithZEMB(workspace, filing, [&] {
        return SubmitFiling(desktop, filing, [this](const QString& text) { ShowStatus(text); });
    });
}

// No events are handled during the transfer, so the box is laid out and painted at once.
void SubmitPage::ShowStatus(const QString& text) {
    txtStatus->setText(text);
    txtStatus->setVisible(!text.isEmpty());
    layout()->activate();
    repaint();
}

void SubmitPage::Reset() {
    const FilingKey filing = oRevRec.Filing();
    ExchangeWithZEMB(workspace, filing, [&] { return ResetSubmission(desktop, filing); });
}

}  // namespace zq
