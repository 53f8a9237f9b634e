/*
 * Copies the whole database to a folder for use by other programs. The folder box carries the
 * state: Init() fills it with the last report folder, PickFolder() replaces it, and the copy
 * button passes its text to MakeReportDatabase().
 */
#include "ui/maintenance/report_database_dialog.h"

#include <QFileInfo>

#include "maintenance/report_database.h"
#include "tariff/desktop_checks.h"
#include "ui/maintenance/dialog_parts.h"
#include "ui/widgets/path_picker.h"

namespace zq {
namespace {

constexpr auto kExplanation =
    "This will create a copy of the current database (all companies/tariffs contained). The\n"
    "DB copy will be unprotected and can be accessed by 3rd party programs (e.g. MS\n"
    "Access). Note the Vorpash system will not attempt to perform any integrity checking or\n"
    "maintenance of the DB Copy. The user is responsible for re-creating DB copies\n"
    "according to their own internal reporting/access desires.";

}  // namespace

// The copy does not depend on a tariff; the current one is passed because form_entry takes one.
MAKEREPORTDB::MAKEREPORTDB(Workspace& workspace)
    : form_entry(workspace, workspace.desktop.context.CurrentTariff(), kName,
                 "Creating a Report Database (DB Copy)") {
    HideBanner();
    txtDir->setToolTip(kExportFolderTip);
    // Nothing here accepts the dialog, so it stays open after a copy and another can be made.
    const auto copy = [this] { MakeReportDatabase(desktop, txtDir->text()); };
    QPushButton* btnExport = MakeDefaultButton("btnExport", "C&opy", copy);
    NameCommand(btnExport, "Create Report Database");
    Arrange(Down({MakeLabel(kExplanation),
                  Labelled({{"Location to Extract to:",
                             WithPicker(txtDir, "Select Folder", [this] { PickFolder(); })}}),
                  Gap()}),
            {WithTip("Create the DB \"Copy\"", btnExport), MakeCloseButton()}, kMaintenanceDialogSize);
}

bool MAKEREPORTDB::Init() {
    // RequireDatabase() has already told the user the reason when this returns false.
    if (!RequireDatabase(desktop)) {
        return false;
    }
    txtDir->setText(LastReportFolder(desktop));
    return true;
}

void MAKEREPORTDB::PickFolder() {
    // The short circuit keeps an empty optional from being read. A cancelled or refused choice
    // leaves the box as it was.
    if (const auto folder = PickExportFolder(desktop); folder && DirectoryChoiceValidate(desktop, *folder)) {
        // A path that passes validation but is not a directory on disk empties the box.
        txtDir->setText(QFileInfo(*folder).isDir() ? *folder : QString());
    }
}

}  // namespace zq
