/*
 * Makes a new tariff from an export package. The user picks the package, enters a title and states
 * the filing history; Import() hands these to ImportTariff() together with the company's id.
 * Success is announced to the workspace before the dialog closes.
 */
#include "ui/maintenance/import_dialog.h"

#include "maintenance/tariff_import.h"
#include "ui/maintenance/dialog_parts.h"
#include "ui/widgets/path_picker.h"

namespace zq {

IMPORTTARIFF::IMPORTTARIFF(Workspace& workspace, TariffKey tariff)
    : form_entry(workspace, tariff, kName, "Importing a Tariff") {
    HideBanner();
    txtExportFile->setToolTip(kExportFolderTip);
    txtTariffTitle->setToolTip(
        "The Title must be unique from other Tariff Titles of the currently selected company");
    WatchForTakenTitle(txtTariffTitle, desktop, tariff.respondent_id);
    QPushButton* btnImport = MakeDefaultButton("btnImport", "&Import", [this] { Import(); });
    NameCommand(btnImport, "Import Tariff");
    // A tariff needs a company to belong to, so an id of 0 leaves the button disabled.
    btnImport->setEnabled(tariff.respondent_id > 0);

    Arrange(Labelled({{"Company importing Tariff:", MakeInfoBox("txtCompName", cCompName)},
                      {"Select Tariff to Import:",
                       WithPicker(txtExportFile, "Select File", [this] { PickPackage(); })},
                      {"&Title for Imported Tariff:", txtTariffTitle},
                      {"", ogPrevTariff}}),
            {btnImport, MakeCloseButton()}, kMaintenanceDialogSize);
}

void IMPORTTARIFF::PickPackage() {
    // Cancelling keeps the package picked before.
    if (const auto path = PickExportPackage(desktop)) {
        txtExportFile->setText(*path);
        txtExportFile->setToolTip(*path);
    }
}

void IMPORTTARIFF::Import() {
    // On failure the dialog stays open with its entries, ready for another try.
    if (ImportTariff(desktop, {tariff.respondent_id, txtTariffTitle->text(), FiledBefore(*ogPrevTariff)},
                     txtExportFile->text())) {
        // Emitted before the message, so directly connected listeners have run by the time the
        // user reads it.
        Q_EMIT workspace.TariffListChanged();
        prompter.Tell({"Process Complete", "Tariff was successfully imported", Icon::Information});
        Accept();
    }
}

}  // namespace zq
