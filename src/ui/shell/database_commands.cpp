/*
 * Runs the menu commands that back up, restore, move or replace the whole database. Each command
 * gets past its checks and questions first, and only then opens a dialog or releases windows and
 * touches the database. The two that can change which database is open emit TariffListChanged
 * afterwards, which also makes the main menu work out again which of its menus are enabled.
 */
#include "ui/shell/database_commands.h"

#include <QCoreApplication>

#include "maintenance/archive.h"
#include "maintenance/database_open.h"
#include "tariff/desktop_checks.h"
#include "ui/maintenance/backup_dialog.h"
#include "ui/maintenance/restore_dialog.h"
#include "ui/maintenance/troubleshooting_dialog.h"

namespace zq {
namespace {

constexpr auto kLocationTitle = "Setting Database location";

// Asks only when data screens exist; without them it returns true at once. It closes nothing
// itself. "Backup" gives the title "Proceed with Backup?" and appears as "backup" in the text.
bool MayCloseDataScreens(Workspace& workspace, const QString& process) {
    const QString warning =
        "   Warning: this process will attempt to close any data entry\n"
        "windows before performing the %1. Data changes may be lost.\n"
        "Do you want to continue?\n\n"
        "     Click \"Yes\" to proceed\n"
        "     Click \"No\" to cancel\n";
    return !workspace.DataScreensExist() ||
           workspace.desktop.prompter.Confirm(
               {"Proceed with " + process + '?', warning.arg(process.toLower()), Icon::Question}, Answer::No);
}

}  // namespace

bool ConfirmCancellingEdits(Prompter& prompter, const QString& title) {
    return prompter.Confirm({title,
                             "Note: all edits currently underway will be canceled. Are\n"
                             "you sure you want to continue?",
                             Icon::Question},
                            Answer::No);
}

void BackUpDatabase(Workspace& workspace) {
    if (MayCloseDataScreens(workspace, "Backup")) {
        workspace.DoForm<DATABASEBACKUP>();
    }
}

void RestoreDatabase(Workspace& workspace) {
    // The permission check stands first, so a refused restore never leads to the question about
    // open windows.
    if (RestoreIsAllowed(workspace.desktop) && MayCloseDataScreens(workspace, "Restore")) {
        workspace.DoForm<DATABASERESTORE>();
    }
}

void SetDatabaseLocation(Workspace& workspace) {
    Desktop& desktop = workspace.desktop;
    if (!ConfirmCancellingEdits(desktop.prompter, kLocationTitle)) {
        return;
    }
    workspace.ReleaseDataEntryScreens();
    const OpenStatus status = ChangeDatabaseLocation(desktop, BackupDialogOffer(workspace));
    // Without a folder the command ends before the signal and without a message.
    if (status == OpenStatus::NoFolder) {
        return;
    }
    // Sent for every other outcome, failures included, since the menus depend on whether the
    // program can run in full.
    Q_EMIT workspace.TariffListChanged();
    if (status == OpenStatus::UpgradeRefused) {
        QCoreApplication::quit();
    } else if (status == OpenStatus::Open) {
        desktop.prompter.Tell({"", "Database location successfully changed"});
    } else {
        desktop.prompter.Tell({kLocationTitle,
                               "The location was changed, but the database there cannot be read.\n"
                               "The program runs with restricted functions until it is started again.",
                               Icon::Stop});
    }
}

void Troubleshoot(Workspace& workspace) {
    Desktop& desktop = workspace.desktop;
    if (!ConfirmCancellingEdits(desktop.prompter, kLocationTitle)) {
        return;
    }
    workspace.ReleaseAll();
    // The form runs while the database is closed, so both branches below have to open one again.
    desktop.CloseDatabase();
    if (workspace.DoForm<SENDDB>()) {
        OpenReplacedDatabase(desktop, BackupDialogOffer(workspace));
    } else {
        OpenContainer(desktop);
        TablesOK2Open(desktop);
    }
    Q_EMIT workspace.TariffListChanged();
}

}  // namespace zq
