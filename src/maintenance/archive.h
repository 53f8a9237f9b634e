#pragma once

#include "tariff/desktop.h"

// Archives of the whole database. Each operation tells the user when it fails.

namespace zq {

/// Where archives are kept; created when missing.
[[nodiscard]] QString ArchiveFolder(const Desktop& desktop);

[[nodiscard]] bool HasArchiveOfToday(const Desktop& desktop);

/// Packs a consistent state of the database folder into a new archive, and tells the user where it is.
bool CreateBackup(Desktop& desktop);

/// False once any tariff has been filed, since ZEMB's records and ours would then drift apart. A database
/// that cannot be read may always be restored.
[[nodiscard]] bool RestoreIsAllowed(Desktop& desktop);

/// Whether every member of an archive can be read with the installation's password. Writes nothing.
[[nodiscard]] bool TestArchive(Desktop& desktop, const QString& archive);

/// Replaces the database by that of an archive and leaves it closed, or else changes nothing.
[[nodiscard]] bool DoArchiveRestore(Desktop& desktop, const QString& archive);

/// What the user is told while someone, they themselves included, keeps the database in use.
[[nodiscard]] Message RestoreRefusedMessage();

}  // namespace zq
