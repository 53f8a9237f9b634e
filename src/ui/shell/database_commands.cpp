#include "ui/shell/database_commands.h"

#include "maintenance/archive.h"
#include "maintenance/database_open.h"

namespace zq {
namespace {

constexpr auto kLocationTitle = "Setting Database location";

}  // namespace

bool ConfirmCancellingEdits(Prompter& prompter, const QString& title) {
    return prompter.Confirm({title,
                             "Note: all edits currently underway will be canceled. Are\n"
                             "you sure you want to continue?",
                             Icon::Question});
}

void OfferBackup(Workspace& workspace) {
    CreateBackup(workspace.desktop);
}

void SetDatabaseLocation(Workspace& workspace) {
    Desktop& desktop = workspace.desktop;
    if (!ConfirmCancellingEdits(desktop.prompter, kLocationTitle)) {
        return;
    }
    workspace.ReleaseDataEntryScreens();
    if (!ChangeDatabaseLocation(desktop, [&] { OfferBackup(workspace); })) {
        return;
    }
    Q_EMIT workspace.TariffListChanged();
    if (desktop.app.lAppOK2Run) {
        desktop.prompter.Tell({"", "Database location successfully changed"});
    } else {
        desktop.prompter.Tell({kLocationTitle,
                               "The location was changed, but the database there cannot be read.\n"
                               "The program runs with restricted functions until it is started again.",
                               Icon::Stop});
    }
}

}  // namespace zq
