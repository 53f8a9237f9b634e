#pragma once

#include <QString>

namespace zq {

inline constexpr auto kContainerFile = "ZEMBTARIFF.DBC";
inline constexpr auto kPublishedContainerFile = "ZEMBTARIFF_PUB.DBC";

/// The statements that make an empty database of the current structure.
[[nodiscard]] QString SchemaSql();

}  // namespace zq
