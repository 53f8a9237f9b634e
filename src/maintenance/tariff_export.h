#pragma once

#include "tariff/desktop.h"
#include "tariff/keys.h"

namespace zq {

/// What an export package is made of.
inline constexpr auto kExportPrefix = "ZQEXPORT";
inline constexpr auto kExportContainer = "ZQExport.dbc";
inline constexpr auto kExportedSections = "ZQ_APPROVED_EXPORT";
inline constexpr auto kExportedTariff = "ZQ_TARIFFS_EXPORT";

/// Writes the tariff in force today as a container into a working folder, whose files it erases first.
/// False for the program folder and the database folder, and for a tariff that is gone. A fault met in
/// writing goes on to the caller, and leaves the folder empty.
[[nodiscard]] bool TariffExport(Desktop& desktop, const QString& folder, TariffKey tariff);

/// Puts that container, as a protected package, into a folder of the user's, and tells them how it ended.
[[nodiscard]] bool ExportTariff(Desktop& desktop, TariffKey tariff, const QString& destination);

}  // namespace zq
