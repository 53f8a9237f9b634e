#pragma once

#include <functional>
#include <span>

#include "large_tariff.h"

namespace zq {

/// What is timed. Its preparation has been done by whoever made it.
using Work = std::function<void()>;

/// What a measure may reach; a limit of 0 is none. A measure that misses any of them fails the run.
struct Limits {
    double ratio = 0;   ///< Our time over the reference's.
    double growth = 5;  ///< Our time on four times the tariff over our time on the tariff.
    double peakMegabytes = 400;
    double milliseconds = 0;  ///< Our time on the tariff.
    /// The most file calls that the work may make on a cold cache, as after a colleague's commit.
    int calls = 0;
    int callsAtFourfold = 0;  ///< The same on four times the tariff.
};

struct Measure {
    const char* name;
    Work (*ours)(LargeTariff&);
    Work (*reference)(LargeTariff&);  ///< Made after ours has run.
    int rounds = 1;                   ///< Each is prepared anew; the median time counts, and the most calls.
    Limits limits;
};

[[nodiscard]] std::span<const Measure> Measures();

}  // namespace zq
