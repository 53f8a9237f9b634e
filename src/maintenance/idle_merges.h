#pragma once

#include "tariff/desktop.h"

namespace zq {

/// Merges a step of the parts that commits added to the text indexes, for a moment in which the user waits
/// for nothing, and says whether there may be more to merge. Does nothing without a database, inside a
/// transaction, or once the lock file is lost. A fault of the database's file is logged: the merge changed
/// nothing, a search then reads every version, and merging waits for the next commit that adds a part.
[[nodiscard]] bool MergeTextIndexesAtIdle(Desktop& desktop);

}  // namespace zq
