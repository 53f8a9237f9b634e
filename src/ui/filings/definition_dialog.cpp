/*
 * Lets the user define a filing through a working copy of its record, oRec, while oOrigRec keeps
 * the record as it was opened. The constructor builds the form and SetSources fills it from oRec.
 * A change of type runs ChangeDisp, which shows or hides the lines that depend on the type and
 * drops the data of hidden association and suspension lines. SaveData reads the boxes back into
 * oRec, validates them and then creates or redefines the filing; the dialog closes only when that
 * succeeds.
 */
#include "ui/filings/definition_dialog.h"

#include "filing/definition.h"
#include "filing/filing_tags.h"
#include "framework/date_text.h"
#include "framework/tags.h"
#include "tariff/lookups.h"
#include "ui/filings/filing_picker.h"
#include "ui/widgets/command.h"
#include "ui/widgets/pickers.h"

namespace zq {
namespace {

/// The first lines of the dialog. Which of them show depends on the type.
enum Line { kTypeLine, kAssociationLine, kSuspensionLine, kCancellationLine };

// Ties each contact box to its field in the record. MakeBody, SetSources and ReadEntries all loop
// over this table, so a row added here is created, filled and read back without further code,
// provided its name is unique in the dialog.
constexpr struct {
    const char* name;
    const char* label;
    QString FilingRow::*field;
} kContactBoxes[] = {
    {"txtPOCName", "Filing &Point of Contact Name:", &FilingRow::poc_name},
    {"txtPOCPhone", "POC Phone:", &FilingRow::poc_phone},
    {"txtPOCEmail", "POC Email:", &FilingRow::poc_email},
    {"txtAuthName", "Name of &Authorizing Person:", &FilingRow::auth_name},
    {"txtAuthTitle", "Title of Authorizing Person:", &FilingRow::auth_title},
    {"txtAuthEmail", "Authorizing Email (Registered at ZEMB):", &FilingRow::signer_email},
};

const Message kDefaultsUsed{
    "Default Information used",
    "Some entries for POC or Authorizing data were blank and have been filled\n"
    "in with \"default\" information. Please verify and remember to click \"Save\" to\n"
    "to save the information.",
    Icon::Information};
const Message kCancellation{"A Cancellation filing type has been selected",
                            "  This filing type is a tariff cancellation. When submitting\n"
                            "this filing, all sections of the tariff will be \"cancelled\" as\n"
                            "of the date specified here.\n\n"
                            "  Click \"OK\" if this is the type of filing you want to create\n"
                            "  Click \"Cancel\" to select a different filing type",
                            Icon::Stop};

}  // namespace

NEWREVISION::NEWREVISION(Workspace& workspace, const FilingRow& record)
    : form_entry(workspace, record.Tariff(), kName),
      types(desktop.Database()),
      oOrigRec(record),
      oRec(record),
      txtDesc(MakeTextBox("txtDesc", kFilingTitleLength)),
      form(MakeBody()) {
    SetCaption(IsNew() ? "Creating a New Filing" : "Editing Filing Data");
    const auto save = [this] {
        if (SaveData()) {
            Accept();
        }
    };
    Arrange(form,
            {MakeDefaultButton("btnCreate", IsNew() ? "C&reate" : "&Save", save),
             MakeCloseButton("&Close", "Btnclose1")},
            {860, 540});
    // SetSources looks up the contact boxes with findChild, which searches the dialog's
    // descendants, so it has to come after Arrange has put the form into the dialog.
    SetSources();
    // The activated signal comes from a pick by the user and not from setCurrentIndex, which is
    // why ShowType calls ChangeDisp itself.
    connect(cboRevType1, &QComboBox::activated, this,
            [this] { RunCommand(this, "Type of Submission", [this] { ChangeDisp(); }); });
    // The answer goes into oRec as soon as it is picked; ReadEntries does not read this box.
    connect(cboSpecialSuspend, &QComboBox::activated, this, [this] {
        RunCommand(this, "Do Suspended Sections Automatically go into effect", [this] {
            oRec.misc_other = TagAdd(kSuspendAnswerTag, cboSpecialSuspend->currentText(), oRec.misc_other);
        });
    });
}

QFormLayout* NEWREVISION::MakeBody() {
    QPushButton* btnAssocRev = MakeButton("btnAssocRev", "Ch&oose", [this] { ChooseAssociatedFiling(); });
    std::vector<Captioned> lines{
        {"T&ype of Submission:",
         Across({Grow(WithTip("Select the Submission Type of this Filing", cboRevType1)),
                 Narrow(12, txtFilingCategory)})},
        {"Associated Filing:", Across({Narrow(4, WithTip("Associated Filing ID", txtAssocRevID)),
                                       Grow(WithTip("Associated Filing Title", txtAssocRevTitle)),
                                       Narrow(14, WithTip("Associated Filing Docket Number", txtAssocDocket)),
                                       WithTip("Choose the associated Filing", btnAssocRev)})},
        {"Do Suspended Sections\nAutomatically go into effect:", Narrow(8, cboSpecialSuspend)},
        {"Tariff Cancellation &Date:", txtCancelDate},
        {"Filing &Title:", txtDesc},
        {"Filing Co&mments:", edComments}};
    for (const auto& [name, label, field] : kContactBoxes) {
        QLineEdit* box = MakeTextBox(name);
        MarkModifiedBy({box});
        lines.push_back({label, box});
    }
    MarkModifiedBy({txtCancelDate});

    QFormLayout* body = Labelled(lines);
    // Names the labels of the first four lines by row number, so the lines above must stay in the
    // order of the Line enum. The third name, for example, goes to row 2, which is
    // kSuspensionLine.
    for (int line = kTypeLine;
         const char* name : {"lblSubType", "lblAssocRev", "lblSpecialSuspend", "lblCancelDate"}) {
        body->itemAt(line++, QFormLayout::LabelRole)->widget()->setObjectName(name);
    }
    return body;
}

void NEWREVISION::SetSources() {
    // Has to run before the boxes are filled, since it completes the contacts in oRec that they
    // show. Init reports it later.
    lLoadedDefaults = FillDefaultContacts(desktop.Database(), oRec);
    txtDesc->setText(oRec.revision_title);
    edComments->setPlainText(oRec.filing_comment);
    for (const auto& [name, label, field] : kContactBoxes) {
        findChild<QLineEdit*>(name)->setText(oRec.*field);
    }
    txtCancelDate->SetDate(ParseDate(TagGet(kCancelDateTag, oRec.misc_other)));

    ListFilingTypes(cboRevType1, desktop, GetProgramType(desktop.Database(), tariff.respondent_id).trimmed());
    // An initial filing keeps its type and title: the type box is hidden, the title is locked, and
    // ReadEntries takes the type from oOrigRec.
    if (IsInitial()) {
        findChild<QLabel*>("lblSubType")->hide();
        cboRevType1->hide();
        txtDesc->setEnabled(false);
    }
    // Comes last because it searches the list of types filled above and reads the association and
    // tags of oRec.
    ShowType(oRec.submission_type);
}

bool NEWREVISION::Init() {
    if (lLoadedDefaults) {
        prompter.Tell(kDefaultsUsed);
    }
    return true;
}

int NEWREVISION::ChosenType() const {
    return cboRevType1->currentIndex() < 0 ? kNoFilingType : cboRevType1->currentData().toInt();
}

void NEWREVISION::ShowType(int type) {
    // For a type that the list lacks, findData gives -1. The box then has no choice, and
    // ChosenType returns kNoFilingType.
    cboRevType1->setCurrentIndex(cboRevType1->findData(type));
    ChangeDisp();
}

void NEWREVISION::ChangeDisp() {
    const int type = ChosenType();
    const bool followsUp = TakesAssociatedFiling(types, type);
    form->setRowVisible(kAssociationLine, followsUp);
    // Switching to a type that follows up no filing drops the association from oRec, so switching
    // back shows empty boxes until a filing is chosen again.
    if (!followsUp) {
        Associate(oRec, 0);
    }
    AssocRevShowData();

    const bool acknowledgesSuspension = types.IsSuspendAckRevision(type);
    form->setRowVisible(kSuspensionLine, acknowledgesSuspension);
    if (!acknowledgesSuspension) {
        // Blanks the answer for types without this line, so that an earlier "Yes" is not stored
        // with them.
        oRec.misc_other = TagAdd(kSuspendAnswerTag, " ", oRec.misc_other);
    }
    const QString answer = TagGet(kSuspendAnswerTag, oRec.misc_other).trimmed();
    // The stored answer is trimmed while the entries are padded, hence the match by prefix: "No"
    // finds "No " at index 2. Without a match, -1 is raised to 0, the blank entry.
    cboSpecialSuspend->setCurrentIndex(std::max(cboSpecialSuspend->findText(answer, Qt::MatchStartsWith), 0));

    form->setRowVisible(kCancellationLine, types.IsCancelRevision(type));
    txtFilingCategory->setText(types.RevisionGetFilingCategoryText(type));
}

void NEWREVISION::AssocRevShowData() {
    // If no filing is found, the default record empties all three boxes.
    const FilingRow associated =
        FindFiling(desktop.Database(), {tariff, oRec.assoc_rev}).value_or(FilingRow());
    txtAssocRevID->setText(associated.revision_id > 0 ? QString::number(associated.revision_id) : QString());
    txtAssocRevTitle->setText(associated.revision_title.trimmed());
    txtAssocDocket->setText(associated.ZEMB_docket.trimmed());
}

void NEWREVISION::ChooseAssociatedFiling() {
    const auto chosen = workspace.DoForm<SELECTREVISION>(tariff, FilingChoice::Associable());
    // The order matters: ClearForNewAssociation is reached only when a filing was chosen and
    // differs from the present one. If it returns false, the old association stays.
    if (!chosen || chosen->filing.revision_id == oRec.assoc_rev ||
        !ClearForNewAssociation(desktop, oRec.Filing())) {
        return;
    }
    Associate(oRec, chosen->filing.revision_id);
    AssocRevShowData();
}

void NEWREVISION::RestoreStoredType() {
    // The association and tags must be back in oRec before ShowType, because ChangeDisp displays
    // them and may clear them. Title, comments and contacts stay as the user typed them.
    oRec.assoc_rev = oOrigRec.assoc_rev;
    oRec.misc_other = oOrigRec.misc_other;
    txtCancelDate->SetDate(ParseDate(TagGet(kCancelDateTag, oRec.misc_other)));
    ShowType(oOrigRec.submission_type);
}

void NEWREVISION::ReadEntries() {
    oRec.submission_type = IsInitial() ? oOrigRec.submission_type : ChosenType();
    oRec.revision_title = txtDesc->text().trimmed();
    oRec.filing_comment = edComments->toPlainText();
    for (const auto& [name, label, field] : kContactBoxes) {
        oRec.*field = findChild<QLineEdit*>(name)->text().trimmed();
    }
    // Written whatever the type, even while the date line is hidden. ValidateEntries checks the
    // date for cancellations only.
    oRec.misc_other = TagAdd(kCancelDateTag, DateText(txtCancelDate->Date()), oRec.misc_other);
}

bool NEWREVISION::ValidateEntries() {
    // Faults are collected so that one message lists them all.
    QString faults;
    if (oRec.revision_title.isEmpty()) {
        faults += "  - Filing Description required\n";
    }
    if (types.IsCancelRevision(oRec.submission_type) && !txtCancelDate->IsReadable()) {
        faults += "  - Tariff Cancellation Date is not a valid date\n";
    }
    if (!faults.isEmpty()) {
        prompter.Tell({"Cannot Save Filing",
                       "Data cannot be stored. Please note the following: \n\n" + faults, Icon::Stop});
    }
    return faults.isEmpty();
}

bool NEWREVISION::SaveData() {
    ReadEntries();
    // The cancellation question comes only after the entries have passed. Any answer but OK leaves
    // the dialog open with nothing stored.
    if (!ValidateEntries() || (types.IsCancelRevision(oRec.submission_type) &&
                               prompter.Ask(kCancellation, Buttons::OkCancel) != Answer::Ok)) {
        return false;
    }
    if (IsNew()) {
        const auto created = CreateFiling(desktop, oRec);
        saved = created.value_or(FilingKey());
        return created.has_value();
    }
    const Redefinition outcome = RedefineFiling(desktop, oOrigRec, oRec);
    // When the change of type is declined, the dialog goes back to the type it opened with and
    // stays open, as it does for every outcome but Stored.
    if (outcome == Redefinition::TypeChangeDeclined) {
        RestoreStoredType();
    }
    saved = oRec.Filing();
    return outcome == Redefinition::Stored;
}

}  // namespace zq
