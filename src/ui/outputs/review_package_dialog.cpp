/*
 * Asks for a folder, a base name and two content choices, then has the review package for one
 * filing created. The name is read through BaseName() everywhere, so the check on each keystroke,
 * the text put back on leaving the box and the name passed to Create() follow the same cleaning
 * rule.
 */
#include "ui/outputs/review_package_dialog.h"

#include <QDir>

#include "outputs/review_package.h"
#include "ui/widgets/path_picker.h"

namespace zq {
namespace {

const Message kInvalidName{"Invalid Filename",
                           "   The filename entered does not appear to be a valid filename. Please\n"
                           "Re-enter a different filename and try again",
                           Icon::Information};

}  // namespace

POPREVIEWPACKAGE::POPREVIEWPACKAGE(Workspace& workspace, FilingKey filing)
    : form_entry(workspace, filing.tariff, kName, "Creating Filing Review Package"), filing(filing) {
    cHelpTopic = "REPORTS";
    NameCommand(btnCreate, "Create Filing Review Package");
    txtFileNameBase->setText("ReviewPackage");
    MarkModifiedBy({txtFileNameBase});
    // Runs on each change of the text, so the button follows the cleaned name rather than the raw
    // text.
    connect(txtFileNameBase, &QLineEdit::textChanged, this,
            [this] { btnCreate->setEnabled(IsUsableBaseName(BaseName())); });
    connect(txtFileNameBase, &QLineEdit::editingFinished, this, &POPREVIEWPACKAGE::LeaveBaseName);

    Arrange(
        Down({MakeLabel("Destination Folder:"),
              WithPicker(
                  txtDestLoc, "Select Destination Folder", [this] { SelectDestination(); }, "bnDestSelect"),
              MakeLabel("Enter Base File Name for package documents:", "Baselbl1"), txtFileNameBase,
              chkIncludeSectionList, chkDoOnlyPublic, Gap()}),
        {btnCreate, MakeCloseButton("&Close", "Btnclose1")}, {520, 0});
}

QString POPREVIEWPACKAGE::Destination() const {
    // The box shows the platform's separators; the rest of the code gets forward slashes, as Qt
    // uses them.
    return QDir::fromNativeSeparators(txtDestLoc->text());
}

QString POPREVIEWPACKAGE::BaseName() const {
    // Trimming comes first, so outer blanks do not become underscores: " My Package " gives
    // "My_Package".
    return txtFileNameBase->text().trimmed().replace(' ', '_');
}

void POPREVIEWPACKAGE::SelectDestination() {
    const QString start = Destination().isEmpty() ? app.cStartDir : Destination();
    // A cancelled choice leaves the earlier folder in place.
    if (const auto folder = prompter.PickFolder({"Select Destination", start})) {
        txtDestLoc->setText(QDir::toNativeSeparators(*folder));
    }
}

void POPREVIEWPACKAGE::LeaveBaseName() {
    // Shows the user the name that will really be used. Cleaning it a second time changes nothing,
    // so the calls below see the same name.
    txtFileNameBase->setText(BaseName());
    // Focus also leaves the box when the window closes, and no message should appear then.
    if (!IsUsableBaseName(BaseName()) && !IsClosed()) {
        // The message takes the focus, which must not count as leaving the box once more.
        const QSignalBlocker once(txtFileNameBase);
        prompter.Tell(kInvalidName);
        txtFileNameBase->setFocus();
    }
}

void POPREVIEWPACKAGE::Create() {
    // The window closes only on success; otherwise it stays open with its entries for another try.
    if (CreateReviewPackage(desktop, filing,
                            {.folder = Destination(),
                             .baseName = BaseName(),
                             .withSectionListing = chkIncludeSectionList->isChecked(),
                             .onlyPublicAttachments = chkDoOnlyPublic->isChecked()})) {
        Accept();
    }
}

}  // namespace zq
