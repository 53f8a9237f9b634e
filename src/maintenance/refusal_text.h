#pragma once

#include "platform/tables/container.h"

namespace zq {

/// Why the upgrade's change was refused, for the log: a lost lock file refuses every change, whatever else
/// the step would have blamed, such as a colleague's row or the table.
[[nodiscard]] QString RefusalText(const Container& database, const QString& otherwise);

}  // namespace zq
