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
    /// The most file calls that the work may make on a cold cache, as after a colleague's commit; 0 for
    /// no limit.
    int callLimit = 0;
    bool callLimitAtFourfold = false;  ///< The same limit holds on four times the tariff.
};

[[nodiscard]] std::span<const Measure> Measures();

}  // namespace zq
