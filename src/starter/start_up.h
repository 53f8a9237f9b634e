#pragma once

#include <QStringList>

#include "framework/app_misc.h"

// The starter's checks of the desktop, and its hand-over to the main program.

namespace zq {

/// Tidies the program folder and gives a first run its settings. False, with a message and nothing written,
/// when the programs lie on a network drive.
[[nodiscard]] bool ZQstart_init(AppMisc& app);

/// Describes the desktop in the log, and warns of a database that colleagues cannot share.
/// `windows` has a line for each open window.
void CheckEnv(AppMisc& app, const QStringList& windows);

/// Starts the main program, or says why it could not.
void StartDEApp(AppMisc& app);

}  // namespace zq
