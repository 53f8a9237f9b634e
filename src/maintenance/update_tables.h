#pragma once

#include "tariff/desktop.h"

// The steps of the upgrade that apply one of ZEMB's update tables, given by its path. Each is one
// transaction, and changes nothing when applied again. It returns false when a colleague is in the way, and
// throws when the update table is damaged or is not the table it should be.

namespace zq {

/// Merges rows into the container's catalogue.
[[nodiscard]] bool DoStoredProcUpdate(Desktop& desktop, const QString& path);

/// These four leave their reference table with just the delivered rows.
[[nodiscard]] bool DoCodesUpdate(Desktop& desktop, const QString& path);
[[nodiscard]] bool DoProgsUpdate(Desktop& desktop, const QString& path);
[[nodiscard]] bool DoSubTypeUpdate(Desktop& desktop, const QString& path);
[[nodiscard]] bool DoAttDefUpdate(Desktop& desktop, const QString& path);

/// Updates the companies that the database has, and adds none.
[[nodiscard]] bool DoRespIDUpdate(Desktop& desktop, const QString& path);

/// Merges the system items, and deletes none.
[[nodiscard]] bool DoCatchAllUpdate(Desktop& desktop, const QString& path);

/// Replaces the former names of the baseline filing and of the title page.
[[nodiscard]] bool SpecialProcess(Desktop& desktop);

}  // namespace zq
