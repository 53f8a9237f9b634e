#include "ui/filings/status_page.h"

#include "filing/status_check.h"
#include "framework/date_text.h"

namespace zq {

StatusPage::StatusPage(Workspace& workspace) : FilingPage(workspace, "Page5") {
    const auto timeBox = [this](const QString& name, QDateTime FilingRow::*field, const QString& tip) {
        return Narrow(
            22, Bound(
                    name, [field](const FilingRow& filing) { return DateTimeText(filing.*field); }, tip));
    };
    std::vector<Captioned> lines = HeadingLines({});
    lines.insert(
        lines.end(),
        {{"Docket Number:", Across({DocketBox(), Gap(), MakeLabel("Docket Date:"),
                                    timeBox("txtZEMBDocketDate", &FilingRow::ZEMB_docket_date, {})})},
         {"ZEMB Response:",
          Across({Grow(Bound("txtZEMBResponse", &FilingRow::ZEMB_response, "ZEMB Response")),
                  MakeLabel("Time:"),
                  timeBox("txtZEMBResponseDate", &FilingRow::ZEMB_response_date, "ZEMB Response Date")})},
         {"Option Approved (if applicable):",
          Narrow(4, Bound("txtOptionApproved", &FilingRow::option_approved, "Option Approved"))}});
    QPushButton* check = MakeButton(
        "Basebtn1", "Check for &Updated Status", [this] { Check(); }, "refresh");
    Arrange({Labelled(lines), Gap(),
             Across({Gap(), WithTip("Checks current status of revision at ZEMB", check), Gap()})});
}

void StatusPage::Check() {
    const FilingKey filing = oRevRec.Filing();
    ExchangeWithZEMB(workspace, filing, [&] { return CheckFilingStatus(desktop, filing); });
}

}  // namespace zq
