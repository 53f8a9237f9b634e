/*
 * Exports one of a company's tariffs, chosen in a combo box that starts on the tariff given to the
 * constructor. The combo box holds the choice: the type display and the export both ask
 * Selected(), so they follow the same tariff. Export() accepts the dialog only when the export
 * reports success.
 */
#include "ui/maintenance/export_dialog.h"

#include "maintenance/tariff_export.h"
#include "tariff/pick_lists.h"
#include "ui/maintenance/dialog_parts.h"
#include "ui/widgets/path_picker.h"
#include "ui/widgets/pickers.h"

namespace zq {

EXPORTEFFTARIFF::EXPORTEFFTARIFF(Workspace& workspace, TariffKey tariff)
    : form_entry(workspace, tariff, kName, "Exporting the Current Effective Tariff") {
    HideBanner();
    ListTariffs(Cbotariff1, desktop);
    FindID(Cbotariff1, tariff.tariff_id);
    // Called by hand because the signal is connected afterwards, so filling and preselecting the
    // list does not run the query.
    ShowType();
    connect(Cbotariff1, &QComboBox::currentIndexChanged, this, &EXPORTEFFTARIFF::ShowType);

    // Cancelling the folder prompt empties the box.
    const auto pickFolder = [this] { txtDir->setText(PickExportFolder(desktop).value_or(QString())); };
    QPushButton* btnExport = MakeDefaultButton("btnExport", "&Export", [this] { Export(); });
    NameCommand(btnExport, "Export Tariff");
    // With nothing selected, currentData() is an invalid QVariant and toInt() gives 0, which
    // leaves the button disabled.
    btnExport->setEnabled(Selected().tariff_id > 0);
    Arrange(Labelled({{"&Tariff to Export:", Cbotariff1},
                      {"Type of Tariff:",
                       WithTip("Type type of Tariff currently selected", Narrow(6, txtTariffType))},
                      {"Location to Extract to:",
                       WithPicker(WithTip(kExportFolderTip, txtDir), "Select Folder", pickFolder)}}),
            {btnExport, MakeCloseButton()}, kMaintenanceDialogSize);
}

TariffKey EXPORTEFFTARIFF::Selected() const {
    return {tariff.respondent_id, Cbotariff1->currentData().toInt()};
}

void EXPORTEFFTARIFF::ShowType() {
    const std::vector<TariffRow> tariffs = TariffsByTitle(desktop.Database(), tariff.respondent_id);
    // The match is on the whole key; without one, as with an empty list, the type box is cleared.
    const auto row = std::ranges::find(tariffs, Selected(), &TariffRow::Tariff);
    txtTariffType->setText(row != tariffs.end() ? QString::number(row->tariff_type) : QString());
}

void EXPORTEFFTARIFF::Export() {
    if (ExportTariff(desktop, Selected(), txtDir->text())) {
        Accept();
    }
}

}  // namespace zq
