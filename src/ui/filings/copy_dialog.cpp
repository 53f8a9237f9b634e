/*
 * Offers the tariffs of the same respondent as targets and copies one filing into the one picked.
 * The constructor shows the source filing and fills the list, with the filing's own tariff
 * preselected if it is listed. Copy then hands source key and target to DoRevCopy and keeps the
 * new key for Result.
 */
#include "ui/filings/copy_dialog.h"

#include "tariff/filing_types.h"

namespace zq {

POPCOPYREV::POPCOPYREV(Workspace& workspace, const FilingRow& original)
    : form_entry(workspace, original.Tariff(), kName, "Copying a Filing"),
      source(original.Filing()),
      basegrid1(new Grid<CopyTarget>("basegrid1", {{"Company", 0, &CopyTarget::respondent_name},
                                                   {"Tariff", 0, &CopyTarget::tariff_title}})) {
    lAtPointer = true;
    const QString type = FilingTypes(desktop.Database()).GetSubmissionType(original.submission_type);
    QLineEdit* txtRevID =
        WithTip("Revision ID", MakeInfoBox("txtRevID", QString::number(source.revision_id)));
    QLineEdit* txtTitle = WithTip("Revision Title", MakeInfoBox("txtTitle", original.revision_title));
    QPushButton* btnCopy = MakeDefaultButton("btnCopy", "&Do Copy", [this] { Copy(); });
    Arrange(Down({Labelled({{"Copying:", Across({Narrow(4, txtRevID), Grow(txtTitle)})},
                            {"Docket:", MakeInfoBox("txtDocket", original.ZEMB_docket)},
                            {"Filing Type:", MakeInfoBox("txtFilingType", type)}}),
                  MakeHeading("Select the Tariff to copy to"), Grow(basegrid1)}),
            {btnCopy, MakeCloseButton("&Cancel")}, {580, 400});

    // No other tariff becomes the target unless the user picks it.
    basegrid1->SetRows(BuildTargetList(desktop.Database(), tariff.respondent_id));
    // With no match the current index is cleared, so the copy button starts out disabled.
    if (!basegrid1->Select([this](const CopyTarget& target) { return target.tariff == tariff; })) {
        basegrid1->setCurrentIndex({});
    }
    // Run once by hand below, because the selection above was made before the signal was
    // connected.
    const auto offerCopy = [this, btnCopy] { btnCopy->setEnabled(!basegrid1->Selected().empty()); };
    connect(basegrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this, offerCopy);
    offerCopy();
    basegrid1->setFocus();
}

void POPCOPYREV::Copy() {
    // value() relies on the button being enabled only with a row selected. An empty result leaves
    // the dialog open and Result at its default key.
    if (const auto made = DoRevCopy(desktop, source, basegrid1->Current().value().tariff)) {
        copy = *made;
        Accept();
    }
}

}  // namespace zq
