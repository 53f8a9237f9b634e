/*
 * Both the page's Deactivate() hook and its own button lead to code that works with the fee
 * reference, so a reference is not tied to pressing Submit.
 */
#pragma once

#include "ui/filings/filing_page.h"

namespace zq {

/// Sends the current filing to ZEMB, and keeps its fee reference.
class SubmitPage final : public FilingPage {
public:
    explicit SubmitPage(Workspace& workspace);

private:
    void Refresh() override;
    // Deactivate() does nothing but save the fee reference; it does not submit.
    void Deactivate() override { SaveFee(); }
    void SaveFee();
    void Submit();
    void ShowStatus(const QString& text);
    void Reset();

    QLabel* const lblFilingFee = MakeLabel("Filing R&eference (e.g. Fee Payment Reference):", "lblFilingFee");
    QLineEdit* const txtFilingFee;
    QLineEdit* const txtStatus = MakeInfoBox("txtStatus");
    QPushButton* const btnSubmit = MakeButton(
        "btnSubmit", "&Submit Revision", [this] { Submit(); }, "filing");
};

}  // namespace zq
