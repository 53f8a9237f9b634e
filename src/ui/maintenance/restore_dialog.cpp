/*
 * Replaces the database in a fixed order: test the archive, close the data entry screens, restore,
 * open the new database, then tell the workspace. Each of the first three steps can stop the run,
 * and the dialog then stays open.
 */
#include "ui/maintenance/restore_dialog.h"

#include "maintenance/archive.h"
#include "maintenance/database_open.h"
#include "ui/maintenance/backup_dialog.h"
#include "ui/maintenance/dialog_parts.h"
#include "ui/widgets/path_picker.h"

namespace zq {

DATABASERESTORE::DATABASERESTORE(Workspace& workspace) : base_form(workspace, kName, "Restore from Archive") {
    Arrange(Labelled({{"Archive to Restore From:",
                       WithPicker(txtArchive, "Select File", [this] { PickArchive(); })}}),
            {MakeButton("btnRestore", "&Restore Database", [this] { Restore(); }),
             MakeCloseButton("&Close", "Btnclose1")},
            kMaintenanceDialogSize);
}

void DATABASERESTORE::PickArchive() {
    if (const auto path =
            prompter.PickFile({"Select Tariff Archive", ArchiveFolder(desktop), "Archives (*.zip *.ZIP)"})) {
        txtArchive->setText(*path);
    }
}

void DATABASERESTORE::Restore() {
    // Tested first, so an archive that fails does not cost the user any open screens.
    if (!TestArchive(desktop, txtArchive->text())) {
        return;
    }
    if (!workspace.CloseDataEntryScreens()) {
        prompter.Tell(RestoreRefusedMessage());
        return;
    }
    if (!DoArchiveRestore(desktop, txtArchive->text())) {
        return;
    }
    // The callback lets the opening code offer a backup without knowing the dialog class.
    OpenReplacedDatabase(desktop, BackupDialogOffer(workspace));
    // Emitted after the reopening, so listeners that reread the tariffs find the new database.
    Q_EMIT workspace.TariffListChanged();
    // Restricted mode lasts for the whole run.
    const QString advice = app.lAppOK2Run ? "" : "\n\n   Please exit the program and start it again.";
    prompter.Tell(
        {"Process Complete", "   Database has been restored from Archive" + advice, Icon::Information});
    Accept();
}

}  // namespace zq
