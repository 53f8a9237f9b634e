/*
 * Gives the maintenance dialogs a shared folder prompt, a title check tied to a text box, and a
 * database test that reports its own failure.
 */
#include "ui/maintenance/dialog_parts.h"

#include "maintenance/tariff_import.h"

namespace zq {

std::optional<QString> PickExportFolder(Desktop& desktop) {
    return desktop.prompter.PickFolder({"Select Export Folder", desktop.context.cDBDir});
}

void WatchForTakenTitle(QLineEdit* box, Desktop& desktop, int company) {
    // The box is also the connection's context, so the handler goes when the box does; the desktop
    // is held by reference and must outlive it.
    QObject::connect(box, &QLineEdit::editingFinished, box, [box, &desktop, company] {
        // The warning takes the focus and so ends the editing once more, as does closing the dialog.
        if (box->isModified() && box->isVisible()) {
            // Cleared before the warning, because the nested signal must find the box unmodified.
            box->setModified(false);
            WarnOfTakenTitle(desktop, company, box->text());
        }
    });
}

bool RequireDatabase(Desktop& desktop) {
    const bool usable = desktop.HasUsableDatabase();
    if (!usable) {
        desktop.prompter.Tell({"Database not Available",
                               "   This function needs the ZEMB Tariff database, which could not be\n"
                               "opened when the program started.",
                               Icon::Stop});
    }
    return usable;
}

}  // namespace zq
