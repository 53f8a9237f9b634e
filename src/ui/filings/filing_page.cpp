/*
 * Keeps the read-only boxes of a filings page in step with the current filing. Bound pairs a box
 * with a function that takes its text from a record, and SetFiling runs all these pairs before it
 * calls Refresh. The heading and contact helpers build common lines from such boxes.
 * ExchangeWithZEMB runs an exchange and then signals what it changed.
 */
#include "ui/filings/filing_page.h"

#include "tariff/filing_types.h"
#include "tariff/tariffs.h"

namespace zq {

FilingPage::FilingPage(Workspace& workspace, const QString& name)
    : workspace(workspace), desktop(workspace.desktop) {
    setObjectName(name);
}

void FilingPage::SetFiling(const FilingRow& current) {
    // Stored first, so that the boxes and the page's Refresh work from the new record.
    oRevRec = current;
    for (const auto& [box, text] : boxes) {
        box->setText(text(oRevRec).trimmed());
        box->setCursorPosition(0);  // The box does so itself only when the text is another.
    }
    Refresh();
}

void FilingPage::SetActive(bool now) {
    // Only a real change calls the hooks, so TurnPage can set every page each time. It goes in
    // page order: turning from the fourth page to the first activates the first before the fourth
    // is deactivated.
    if (std::exchange(active, now) != now) {
        now ? Activate() : Deactivate();
    }
}

void FilingPage::Arrange(const std::vector<Piece>& pieces) {
    setLayout(Down(pieces));
    layout()->setContentsMargins({});
}

QLineEdit* FilingPage::Bound(const QString& name, std::function<QString(const FilingRow&)> text,
                             const QString& tip) {
    // The text function may be a lambda or a pointer to a field such as &FilingRow::poc_name,
    // since std::function calls both with the record.
    return boxes.emplace_back(WithTip(tip, MakeInfoBox(name)), std::move(text)).first;
}

QLineEdit* FilingPage::FilingTypeBox() {
    return Bound("txtFilingType", [this](const FilingRow& filing) {
        return filing.submission_type == 0
                   ? QString()
                   : FilingTypes(desktop.Database()).GetSubmissionType(filing.submission_type);
    });
}

QLineEdit* FilingPage::DocketBox() {
    return Narrow(18, Bound("txtZEMBDocket", &FilingRow::ZEMB_docket, "ZEMB Assigned Docket Number"));
}

std::vector<Captioned> FilingPage::HeadingLines(std::vector<Piece> besideType) {
    const auto number = [](const FilingRow& filing) { return QString::number(filing.revision_id); };
    // The type box goes in front of the caller's pieces; the overload below thus gives type,
    // docket label, docket box.
    besideType.insert(besideType.begin(), Grow(FilingTypeBox()));
    return {{"Filing #/Title:", Across({Narrow(4, Bound("txtRevID", number)),
                                        Grow(Bound("txtrevtitle", &FilingRow::revision_title))})},
            {"Filing Type:", Across(besideType)}};
}

std::vector<Captioned> FilingPage::HeadingLines() {
    return HeadingLines({MakeLabel("Docket Number:"), DocketBox()});
}

std::vector<Captioned> FilingPage::ContactLines(const QString& signerTip) {
    return {{"Point of Contact:", Across({Bound("txtPOCName", &FilingRow::poc_name, "POC Name"),
                                          Bound("txtPOCPhone", &FilingRow::poc_phone, "POC Phone"),
                                          Bound("txtPOCEmail", &FilingRow::poc_email, "POC Email")})},
            {"Authorizing Person:",
             Across({Bound("txtAuthName", &FilingRow::auth_name, "Authorizing Person Name"),
                     Bound("txtAuthTitle", &FilingRow::auth_title, "Authorizing Person Title"),
                     Bound("txtSignerEmail", &FilingRow::signer_email, signerTip)})}};
}

void ExchangeWithZEMB(Workspace& workspace, FilingKey filing, const std::function<bool()>& exchange) {
    const auto tariffStatus = [&] { return GetTariffStatus(workspace.desktop.Database(), filing.tariff); };
    // Has to be read before the exchange, which may change the status.
    const StatusCode before = tariffStatus();
    const bool tookEffect = exchange();
    if (tariffStatus() != before) {
        // Its menus are those of the old status.
        workspace.FormClose("CONTENTS", filing.tariff);
        Q_EMIT workspace.TariffListChanged();
    }
    if (tookEffect) {
        Q_EMIT workspace.SectionsChanged(filing.tariff);
    }
    // Sent whatever the exchange returned; the filings window of that tariff rereads its list upon
    // it.
    Q_EMIT workspace.FilingChanged(filing);
}

}  // namespace zq
