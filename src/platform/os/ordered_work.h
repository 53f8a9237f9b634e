#pragma once

#include <functional>
#include <memory>

namespace zq {

namespace detail {
struct WorkThreads;
}

/// Runs `work` for the items 0 to `count` - 1 on threads of their own, a few items ahead of the one taken
/// last, for a caller that takes the items in order. `work` runs on several threads at once: whatever it
/// changes that another item's work touches must be guarded. Destroying this stops the work; nothing runs on
/// another thread once it is gone.
class WorkAhead {
public:
    WorkAhead(int count, std::function<void(int)> work);
    ~WorkAhead();
    WorkAhead(const WorkAhead&) = delete;
    WorkAhead& operator=(const WorkAhead&) = delete;

    /// Waits until the work on the item, the one after the item taken before, is over, and throws its
    /// fault; the work on later items goes on meanwhile.
    void Take(int item);

private:
    std::unique_ptr<detail::WorkThreads> threads;
};

/// Runs `work` for the items 0 to `count` - 1 on threads of their own, each as soon as the caller gives it
/// and a thread is free, in the order given: for a caller that comes by what each item needs one at a time,
/// in any order, and has the first items worked on while it looks for the others. The same guarding applies
/// as to WorkAhead; destroying this stops the work, and nothing runs on another thread once it is gone.
class WorkAsGiven {
public:
    WorkAsGiven(int count, std::function<void(int)> work);
    ~WorkAsGiven();
    WorkAsGiven(const WorkAsGiven&) = delete;
    WorkAsGiven& operator=(const WorkAsGiven&) = delete;

    /// Lets the work on an item begin, once. Throws the fault of a work that has failed, which stops the
    /// work, so that the caller need not come by the rest.
    void Give(int item);
    /// Waits until the work on an item that was given is over, and throws its fault. Throws a program error
    /// for one that was not given, which would never be over.
    void Take(int item);

private:
    std::unique_ptr<detail::WorkThreads> threads;
};

/// Runs `work` for the items 0 to `count` - 1 on threads of their own, and `done` for each on the calling
/// thread, in order, once its work is over; the work on later items goes on meanwhile, a few items ahead.
/// `work` runs on several threads at once: whatever it changes that another item's work touches must be
/// guarded. A fault of `work` is thrown here when its item's turn comes, and a fault of either stops the
/// work; nothing runs on another thread once this returns or throws.
void WorkInOrder(int count, const std::function<void(int)>& work, const std::function<void(int)>& done);

}  // namespace zq
