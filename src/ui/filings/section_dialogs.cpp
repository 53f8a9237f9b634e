#include "ui/filings/section_dialogs.h"

#include "filing/filing_sections.h"
#include "tariff/filing_records.h"

namespace zq {

POPSETEFFDATE::POPSETEFFDATE(Workspace& workspace, const FilingRow& filing, std::vector<ProposedRow> sections)
    : form_entry(workspace, filing.Tariff(), kName, "Renumbering Section"),
      filing(filing),
      sections(std::move(sections)) {
    lAtPointer = true;
    Arrange(Labelled({{"Revision Title:", MakeInfoBox("txtRevTitle", filing.revision_title)},
                      {"&Effective Date:", WithTip("(mm/dd/yyyy) format", txtEffDate)}}),
            {MakeDefaultButton("btnSet", "&Set", [this] { Set(); }), MakeCloseButton("&Cancel")}, {440, 0});
    txtEffDate->setFocus();
}

void POPSETEFFDATE::Set() {
    if (!txtEffDate->IsReadable()) {
        prompter.Tell({"Invalid Effective Date", "Please enter the date as mm/dd/yyyy.", Icon::Stop});
        txtEffDate->setFocus();
        return;
    }
    if (CanProposeDate(desktop, filing, txtEffDate->Date())) {
        SetProposedDates(desktop, filing.Filing(), sections, txtEffDate->Date());
        Accept();
    }
}

SELECTREVSECTS::SELECTREVSECTS(Workspace& workspace, const FilingRow& filing)
    : form_entry(workspace, filing.Tariff(), kName, "Select Section") {
    const QString associated = "Rev: " + QString::number(filing.assoc_rev) + ", " +
                               GetRevisionTitle(desktop.Database(), {tariff, filing.assoc_rev}).trimmed();
    QPushButton* btnselect = MakeDefaultButton("btnselect", "&Select", [this] { Select(); });
    Arrange(Down({WithTip("The sections below are the available sections of this linked revision",
                          MakeInfoBox("txtRevision", associated)),
                  Grow(listsections1)}),
            {btnselect, MakeCloseButton("&Cancel", "btncancel")}, {560, 380});
    listsections1->GetSections(desktop, filing);
    listsections1->setFocus();
    btnselect->setEnabled(listsections1->HasSections());
}

void SELECTREVSECTS::Select() {
    if (Result().empty()) {
        prompter.Tell({"Invalid Selection", "   Please select one or more of the sections in the above list",
                       Icon::Information});
    } else {
        Accept();
    }
}

}  // namespace zq
