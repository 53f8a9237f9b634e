/*
 * Writes a tariff's NAESB pages into a folder that must be emptied first. The folder box holds the
 * path as the user's system writes it, and Generate() converts it back to Qt's form before use.
 */
#include "ui/outputs/naesb_dialog.h"

#include <QDir>

#include "outputs/naesb.h"
#include "outputs/output_folder.h"
#include "ui/widgets/path_picker.h"

namespace zq {
namespace {

constexpr auto kDeleteQuestion =
    " Note: there were existing files detected in the target directory. All\n"
    "these files will be deleted (including non-html files). Are you sure\n"
    "you want to continue?\n\n"
    "Click \"Yes\" to proceed and delete all files\n"
    "Click \"No\" to cancel the NAESB creation function";

}  // namespace

NAESBGEN::NAESBGEN(Workspace& workspace, TariffKey tariff)
    : form_entry(workspace, tariff, kName, "NAESB Output Generation") {
    cHelpTopic = "REPORTS";
    Arrange(Down({MakeLabel("Select Destination for HTML files"),
                  WithPicker(txtHTMLDir, "Select Folder", [this] { SelectFolder(); }), chkUseAlt, Gap()}),
            {MakeDefaultButton("btnImport", "&Generate NAESB Files", [this] { Generate(); }),
             MakeCloseButton("&Close", "Btnclose1")},
            {520, 0});
}

void NAESBGEN::SelectFolder() {
    if (const auto folder = PickOutputFolder(desktop)) {
        // On Windows, C:/out/pages is shown as C:\out\pages; cancelling keeps the earlier folder.
        txtHTMLDir->setText(QDir::toNativeSeparators(*folder));
    }
}

void NAESBGEN::Generate() {
    const QString folder = QDir::fromNativeSeparators(txtHTMLDir->text());
    const Numbering numbering = chkUseAlt->isChecked() ? Numbering::Company : Numbering::System;
    // Nothing is generated unless this returns true. The question passed in warns that all files
    // in the folder will be deleted, not just HTML.
    if (EmptyOutputFolder(prompter, folder, kDeleteQuestion)) {
        // The date comes from the desktop's clock at the moment of the click, not from when the
        // dialog was opened.
        NAESBCreate(desktop, tariff, desktop.clock.Today(), folder, numbering);
    }
}

}  // namespace zq
