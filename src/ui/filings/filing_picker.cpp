/*
 * Lets the user pick a filing and one of its options. The constructor connects the list, Init
 * fills it and preselects the working filing, and each change of row reloads the options. Select
 * stores the pair for Result and makes the filing the working one.
 */
#include "ui/filings/filing_picker.h"

#include "tariff/lookups.h"

namespace zq {
namespace {

/// Filings that follow up another one always work in their first option.
bool OffersOptions(const FilingChoice& choice) {
    using enum FilingTypeLetter;
    // One follow-up type among those offered is enough to hide the options for the whole list.
    return std::ranges::none_of(choice.types, [](FilingTypeLetter type) {
        return type == Motion || type == Withdrawal || type == Compliance || type == Amendment;
    });
}

}  // namespace

SELECTREVISION::SELECTREVISION(Workspace& workspace, TariffKey tariff, FilingChoice offered,
                               PickerPlace place)
    : form_entry(workspace, tariff, kName, "Select Filing"), choice(std::move(offered)) {
    lAtPointer = place == PickerPlace::AtMenu;
    if (place == PickerPlace::Corner) {
        oTopLeft = QPoint(10, 10);
    }
    QLabel* lblOption = MakeLabel("&Option:", "lblOption");
    lblOption->setBuddy(cboOpt);
    Arrange(listrevisions1,
            {lblOption, Narrow(6, cboOpt), Gap(), btnselect, MakeCloseButton("&Cancel", "btncancel")},
            {600, 340});
    lblOption->setVisible(OffersOptions(choice));
    cboOpt->setVisible(OffersOptions(choice));
    // Connected before Init fills the list, so that the row selected there already brings its
    // options.
    connect(listrevisions1, &basegrid::CurrentRowChanged, this, &SELECTREVISION::ShowOptions);
    // Goes through the button, so activating a row does nothing while the button is disabled.
    connect(listrevisions1, &basegrid::RowActivated, btnselect, &QPushButton::click);
}

bool SELECTREVISION::Init() {
    app.Write2Log("Parm Info: " + choice.TypeLetters() + " --- " + static_cast<char>(choice.status));
    listrevisions1->GetRevisions(desktop, tariff, choice);
    btnselect->setEnabled(listrevisions1->HasFilings());
    const int working = WorkingRevGet(desktop.context, tariff);
    listrevisions1->Select([&](const FilingRow& filing) { return filing.revision_id == working; });
    return true;
}

void SELECTREVISION::ShowOptions() {
    cboOpt->clear();
    // Filling the emptied box makes its first entry current, and Select takes that one when the
    // box is hidden.
    cboOpt->addItems(OptionsOf(listrevisions1->Current().value_or(FilingRow())));
}

void SELECTREVISION::Select() {
    const std::vector<FilingRow> highlighted = listrevisions1->Selected();
    // The list may have a current row without a highlighted one, so the highlight is checked here.
    if (highlighted.empty()) {
        prompter.Tell({"Invalid Selection", "   Please select one of the revisions in the above list",
                       Icon::Information});
        return;
    }
    selection = {highlighted.front().Filing(), cboOpt->currentText()};
    WorkingRevAdd(desktop.context, selection.filing);
    Accept();
}

}  // namespace zq
