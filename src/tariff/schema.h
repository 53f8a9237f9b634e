#pragma once

#include <QString>

namespace zq {

inline constexpr auto kContainerFile = "ZEMBTARIFF.DBC";
inline constexpr auto kPublishedContainerFile = "ZEMBTARIFF_PUB.DBC";
/// Placed in the database folder from outside while the database is maintained.
inline constexpr auto kBusyMarkerFile = "ZEMBTARIFFmaint.nfo";

/// Whether a table is one of ZEMB's own, which all companies share, or that of the id counters.
[[nodiscard]] bool IsSystemTable(const QString& table);

/// The statements that make an empty database of the current structure.
[[nodiscard]] QString SchemaSql();

}  // namespace zq
