#pragma once

#include "tariff/desktop.h"

namespace zq {

enum class WhichSections { All, Undated };

/// Gives the sections of a tariff that is not yet baselined an effective date, which must not lie ahead.
/// Those that another desktop holds are passed over. False, with a message, unless all were set.
[[nodiscard]] bool SetEffectiveDates(Desktop& desktop, TariffKey tariff, QDate date, WhichSections which);

}  // namespace zq
