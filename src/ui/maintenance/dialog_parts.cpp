#include "ui/maintenance/dialog_parts.h"

#include "maintenance/tariff_import.h"

namespace zq {

QBoxLayout* WithPicker(QLineEdit* box, const QString& tip, Handler pick, const QString& buttonName) {
    if (box->isReadOnly()) {
        // Of a path that is too long for its box, the end says the most.
        QObject::connect(box, &QLineEdit::textChanged, box, [box] { box->end(false); });
    }
    return Across({Grow(box), WithTip(tip, Narrow(3, MakeButton(buttonName, "...", std::move(pick))))});
}

std::optional<QString> PickExportFolder(Desktop& desktop) {
    return desktop.prompter.PickFolder({"Select Export Folder", desktop.context.cDBDir});
}

void WatchForTakenTitle(QLineEdit* box, Desktop& desktop, int company) {
    QObject::connect(box, &QLineEdit::editingFinished, box, [box, &desktop, company] {
        // The warning takes the focus and so ends the editing once more, as does closing the dialog.
        if (box->isModified() && box->isVisible()) {
            box->setModified(false);
            WarnOfTakenTitle(desktop, company, box->text());
        }
    });
}

bool RequireDatabase(Desktop& desktop) {
    const bool usable = desktop.app.lAppOK2Run && desktop.HasDatabase();
    if (!usable) {
        desktop.prompter.Tell({"Database not Available",
                               "   This function needs the ZEMB Tariff database, which could not be\n"
                               "opened when the program started.",
                               Icon::Stop});
    }
    return usable;
}

}  // namespace zq
