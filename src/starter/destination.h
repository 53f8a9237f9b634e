#pragma once

#include "framework/app_misc.h"

// The folder that holds, or is to hold, the desktop's database.

namespace zq {

[[nodiscard]] bool HoldsDatabase(const QString& folder);

/// The desktop's database folder, or else the usual place for a new one.
[[nodiscard]] QString ProposedDestination(const AppMisc& app);

/// What the user typed as an absolute path with a final slash. Empty stays empty.
[[nodiscard]] QString DestinationPath(const AppMisc& app, const QString& typed);

/// Makes a folder the desktop's database folder, provided that it holds a database.
void AdoptDatabaseIn(const AppMisc& app, const QString& folder);

/// Creates a folder that is missing, with its parents. Tells the user when it cannot.
[[nodiscard]] bool CreateDestination(Prompter& prompter, const QString& folder);

/// Adopts an existing folder's database, and offers to create a missing folder. False when it stays missing.
[[nodiscard]] bool ValidateDestination(AppMisc& app, const QString& folder);

}  // namespace zq
