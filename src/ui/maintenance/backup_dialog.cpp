/*
 * Shows the archive folder and makes a backup there on request, but only once the workspace has
 * closed its data entry screens. The same dialog is also handed out as a callback.
 */
#include "ui/maintenance/backup_dialog.h"

#include "maintenance/archive.h"
#include "ui/maintenance/dialog_parts.h"

namespace zq {

DATABASEBACKUP::DATABASEBACKUP(Workspace& workspace) : base_form(workspace, kName, "Create Database Backup") {
    Arrange(Labelled({{"Location of Backup:", MakeInfoBox("txtDir", ArchiveFolder(desktop))}}),
            {MakeDefaultButton("btnExport", "Create &Backup", [this] { BackUp(); }),
             MakeCloseButton("&Close", "Btnclose1")},
            kMaintenanceDialogSize);
}

void DATABASEBACKUP::BackUp() {
    // A refusal leaves the dialog open, so the user can finish editing and press the button again.
    if (!workspace.CloseDataEntryScreens()) {
        prompter.Tell({"Backup Process Cancelled",
                       "   The database backup could not be performed. A data editing window could\n"
                       "be closed. Please close down any data editing being performed and try the\n"
                       "backup process again.",
                       Icon::Stop});
        return;
    }
    CreateBackup(desktop);
    Accept();
}

BackupOffer BackupDialogOffer(Workspace& workspace) {
    // The callback holds a reference, so the workspace must outlive it.
    return [&workspace] { workspace.DoForm<DATABASEBACKUP>(); };
}

}  // namespace zq
