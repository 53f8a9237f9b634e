#pragma once

#include "ui/widgets/form_entry.h"

// What several of the maintenance dialogs are made of.

namespace zq {

inline constexpr QSize kMaintenanceDialogSize(640, 0);
inline constexpr auto kExportFolderTip = "Folder location where Tariff Export will reside";

/// The folder that the user picks for an export; nothing when they cancel.
[[nodiscard]] std::optional<QString> PickExportFolder(Desktop& desktop);

/// Warns as soon as the user leaves the box with a title that the company already uses.
void WatchForTakenTitle(QLineEdit* box, Desktop& desktop, int company);

/// For the dialogs that the menu offers in restricted mode too: false, with a message, in that mode.
[[nodiscard]] bool RequireDatabase(Desktop& desktop);

}  // namespace zq
