#pragma once

#include "tariff/desktop.h"

namespace zq {

/// Whether the four core tables can be read. Logs each that cannot, and then puts the program into restricted
/// mode for the rest of its run.
bool TablesOK2Open(Desktop& desktop);

/// Whether a folder may receive the user's output. The root, the program folder, its working folders and the
/// database folder may not, and the user is told so.
[[nodiscard]] bool DirectoryChoiceValidate(Desktop& desktop, const QString& folder);

}  // namespace zq
