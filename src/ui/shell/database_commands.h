#pragma once

#include "ui/widgets/workspace.h"

// The bars of the main menu that concern the database as a whole, with the questions that come first.

namespace zq {

[[nodiscard]] bool ConfirmCancellingEdits(Prompter& prompter, const QString& title);

/// For the upgrade, before it deletes all tariffs.
void OfferBackup(Workspace& workspace);

void SetDatabaseLocation(Workspace& workspace);

}  // namespace zq
