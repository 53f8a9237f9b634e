#pragma once

#include <optional>

#include "ui/widgets/option_group.h"

namespace zq {

/// The choice whether a new tariff has been on file at ZEMB before. Nothing is chosen at first.
[[nodiscard]] OptionGroup* MakeTariffHistoryGroup();

/// What the user has chosen there.
[[nodiscard]] std::optional<bool> FiledBefore(const OptionGroup& group);

}  // namespace zq
