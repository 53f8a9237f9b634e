#pragma once

#include <functional>
#include <span>

#include "large_tariff.h"

namespace zq {

/// What is timed. Its preparation has been done by whoever made it.
using Work = std::function<void()>;

struct Measure {
    const char* name;
    Work (*ours)(LargeTariff&);
    Work (*reference)(LargeTariff&);  ///< Made after ours has run.
    int rounds = 1;                   ///< Each is prepared anew; the median counts.
};

[[nodiscard]] std::span<const Measure> Measures();

}  // namespace zq
