#pragma once

#include "ui/widgets/workspace.h"

// The bars of the main menu that concern the database as a whole, with the questions that come first.

namespace zq {

[[nodiscard]] bool ConfirmCancellingEdits(Prompter& prompter, const QString& title);

void BackUpDatabase(Workspace& workspace);
void RestoreDatabase(Workspace& workspace);
void SetDatabaseLocation(Workspace& workspace);
void Troubleshoot(Workspace& workspace);

}  // namespace zq
