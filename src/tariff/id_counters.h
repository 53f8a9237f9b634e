#pragma once

#include "platform/tables/container.h"
#include "tariff/keys.h"

// Each of these is a transaction, or a step of the caller's.

namespace zq {

/// Tree paths and file names give an id five digits.
inline constexpr int kHighestId = 99'999;

enum class IdCounter { Section, Attachment };

/// Draws `count` consecutive ids and returns the first. Gives nothing when the counter is locked or used up.
[[nodiscard]] std::optional<int> GetNewID(Container& database, TariffKey tariff, IdCounter counter,
                                          int count = 1);

/// The id that the counter would hand out next; 0 while the tariff has no such counter.
[[nodiscard]] int NextID(Container& database, TariffKey tariff, IdCounter counter);

/// Makes sure that the counter hands out nothing below `next`. It never lowers one.
[[nodiscard]] bool SetNextID(Container& database, TariffKey tariff, IdCounter counter, int next);

}  // namespace zq
