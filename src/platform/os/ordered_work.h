#pragma once

#include <functional>

namespace zq {

/// Runs `work` for the items 0 to `count` - 1 on threads of their own, and `done` for each on the calling
/// thread, in order, once its work is over; the work on later items goes on meanwhile, a few items ahead.
/// `work` runs on several threads at once: whatever it changes that another item's work touches must be
/// guarded. A fault of `work` is thrown here when its item's turn comes, and a fault of either stops the
/// work; nothing runs on another thread once this returns or throws.
void WorkInOrder(int count, const std::function<void(int)>& work, const std::function<void(int)>& done);

}  // namespace zq
