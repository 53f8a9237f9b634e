#pragma once

#include <QString>

namespace zq {

inline constexpr auto kContainerFile = "ZEMBTARIFF.DBC";
inline constexpr auto kPublishedContainerFile = "ZEMBTARIFF_PUB.DBC";

/// Whether a table is one of ZEMB's own, which all companies share, or that of the id counters.
[[nodiscard]] bool IsSystemTable(const QString& table);

/// The statements that make an empty database of the current structure.
[[nodiscard]] QString SchemaSql();

}  // namespace zq
