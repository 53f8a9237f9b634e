/*
 * Creates a tariff from Word documents by way of a metadata file. Init() refuses when there is no
 * usable database; after that, DoImport() gathers the title, filing history, contacts and file
 * name, and passes them on in a single call. A new tariff is announced to the workspace before the
 * dialog closes.
 */
#include "ui/maintenance/word_import_dialog.h"

#include "maintenance/word_import.h"
#include "ui/maintenance/dialog_parts.h"
#include "ui/widgets/path_picker.h"

namespace zq {

// Only the company goes to the base; the rest of the key keeps its default, since the new tariff
// does not exist yet.
WORDIMPORT::WORDIMPORT(Workspace& workspace, TariffKey tariff)
    : form_entry(workspace, {tariff.respondent_id}, kName, "Creating a New ZEMB Tariff") {
    WatchForTakenTitle(txtTitle, desktop, tariff.respondent_id);
    const auto pickMetadata = [this] { txtImportFile->setText(PickWordMetadata(desktop)); };
    QPushButton* btnCreate = MakeDefaultButton("btnCreate", "&Import", [this] { DoImport(); });
    NameCommand(btnCreate, "MS Word Interface Import");
    // An id of 0 means no company to own the tariff.
    btnCreate->setEnabled(tariff.respondent_id > 0);

    Arrange(Down({Labelled(WithContacts(
                      {{"Tariff &Title:", txtTitle},
                       {"", ogPrevTariff},
                       {"Import &MetaData File:",
                        WithPicker(txtImportFile, "Click to locate files", pickMetadata, "btnSelectFile")}},
                      contacts)),
                  Gap()}),
            {btnCreate, MakeCloseButton()}, kMaintenanceDialogSize);
}

bool WORDIMPORT::Init() {
    return RequireDatabase(desktop);
}

void WORDIMPORT::DoImport() {
    if (ImportWordTariff(desktop, {tariff.respondent_id, txtTitle->text(), FiledBefore(*ogPrevTariff)},
                         contacts.Contacts(), txtImportFile->text())) {
        // Comes before the message, which sends the user to the selection box: directly connected
        // listeners have run by then.
        Q_EMIT workspace.TariffListChanged();
        prompter.Tell(
            {"New Tariff Created and Imported",
             "  The new Tariff can now be selected from the selection box\nnear the top of the screen.",
             Icon::Information});
        Accept();
    }
}

}  // namespace zq
