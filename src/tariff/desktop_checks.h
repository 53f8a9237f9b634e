#pragma once

#include "tariff/desktop.h"

namespace zq {

/// Whether the four core tables can be read. Logs each that cannot, and then puts the program into restricted
/// mode for the rest of its run.
bool TablesOK2Open(Desktop& desktop);

/// Whether two paths lead to one folder, however they are spelled.
[[nodiscard]] bool IsSameFolder(const QString& one, const QString& other);
/// Whether it is the program folder or one of its working folders, which the programs clear out at will.
[[nodiscard]] bool IsWorkingFolder(const AppMisc& app, const QString& folder);

/// Whether it is the program folder, one of its working folders or the database folder.
[[nodiscard]] bool IsSystemFolder(const Desktop& desktop, const QString& folder);
/// Whether a folder may receive the user's output. The root, the program folder, its working folders and the
/// database folder may not.
[[nodiscard]] bool MayReceiveOutput(const Desktop& desktop, const QString& folder);
/// The same, but tells the user of a refusal.
[[nodiscard]] bool DirectoryChoiceValidate(Desktop& desktop, const QString& folder);

}  // namespace zq
