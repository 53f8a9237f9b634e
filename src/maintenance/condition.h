#pragma once

#include "platform/tables/value.h"

namespace zq {

/// Evaluates a condition of the maintenance table, in the language of docs/upgrades.md; a blank one holds.
/// `names` are its operands, today's date under "today" among them. Throws BadFormat for anything else.
[[nodiscard]] bool EvaluateCondition(const QString& condition, const Record& names);

}  // namespace zq
