#pragma once

#include "tariff/desktop.h"

// An unprotected copy of all companies and tariffs for reporting tools; see docs/report-database.md.

namespace zq {

inline constexpr auto kReportContainerFile = "ZEMBTARIFF_REPORT.DBC";

/// The folder that was last chosen for it, on any desktop.
[[nodiscard]] QString LastReportFolder(Desktop& desktop);

/// Remembers and checks the folder, asks before replacing an earlier copy, copies, and says how it ended.
bool MakeReportDatabase(Desktop& desktop, const QString& folder);

/// Writes the copy. An earlier one gives way only to one that is complete; a failure is shown.
[[nodiscard]] bool DBReportCopy(Desktop& desktop, const QString& folder);

}  // namespace zq
