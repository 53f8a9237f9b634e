/*
 * Lets the user pick a folder and a file format and exports the search results with them. The
 * format list drives both the combo box and the lookup on export, so the two stay in step.
 */
#include "ui/search/search_export_dialog.h"

#include "outputs/output_folder.h"
#include "outputs/search_outputs.h"
#include "ui/widgets/path_picker.h"

namespace zq {
namespace {

// The position here is also the index in the combo box: choosing the third entry, index 2, exports
// as PDF.
constexpr std::pair<const char*, DocumentFormat> kFormats[] = {
    {"MS Word", DocumentFormat::Word}, {"HTML", DocumentFormat::Html}, {"PDF", DocumentFormat::Pdf}};

}  // namespace

// The results are held by reference, so the table must outlive this window.
SRCHEXPORT::SRCHEXPORT(Workspace& workspace, TariffKey tariff, const VPSRCHRSLT& results)
    : form_entry(workspace, tariff, kName, "Export Search Results"), results(results) {
    HideBanner();
    for (const auto& [caption, format] : kFormats) {
        cboExportType->addItem(caption);
    }
    Arrange(Down({MakeLabel("Select Destination for exported files"),
                  WithPicker(txtExportDir, "Select Folder", [this] { SelectFolder(); }),
                  Labelled({{"&Format of Exported Files:", cboExportType}}), Gap()}),
            {MakeDefaultButton("btnExport", "&Export Search Results", [this] { Export(); }),
             MakeCloseButton("&Close", "Btnclose1")},
            {480, 0});
}

void SRCHEXPORT::SelectFolder() {
    // Cancelling keeps the folder chosen before.
    if (const auto folder = PickOutputFolder(desktop, DriveRoot::Accepted)) {
        txtExportDir->setText(*folder);
    }
}

void SRCHEXPORT::Export() {
    // Closes the window only when the export reports success, so the folder or format can be
    // changed after a failure.
    if (SrchExport(desktop, results, txtExportDir->text(), kFormats[cboExportType->currentIndex()].second)) {
        Accept();
    }
}

}  // namespace zq
