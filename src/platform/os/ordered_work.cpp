/*
 * Runs numbered items on a pool of threads while the caller waits for them by number. One ledger
 * under a mutex, shared by caller and workers, follows each item from given through claimed to
 * finished, and one condition variable wakes whoever waits for a change. Workers loop over
 * claiming, working and finishing; a fault is caught there, kept with its item and thrown again on
 * the caller's thread.
 */
#include "platform/os/ordered_work.h"

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/os/error.h"

namespace zq {
namespace {

class Items {
public:
    // With `ahead` at the full count, each valid item lies inside the window, so nothing is held
    // back until Bound narrows it.
    explicit Items(int count) : count(count), given(count), finished(count), faults(count), ahead(count) {}

    /// Only items below the one taken last plus `window` are claimed, so that the work keeps a few items
    /// ahead of a caller that takes them in order.
    void Bound(int window) {
        const std::scoped_lock lock(mutex);
        ahead = window;
    }

    void Give(int item) {
        std::exception_ptr fault;
        {
            const std::scoped_lock lock(mutex);
            if (item < 0 || item >= count || given[item]) {
                throw Error(ErrorKind::Program, ErrorNumber::Internal,
                            QString("Item %1 of %2 was given twice or does not exist.").arg(item).arg(count));
            }
            // Once a work has failed, the item is not queued, and this and each later call throws
            // that first fault.
            fault = firstFault;
            if (!fault) {
                given[item] = true;
                ready.push_back(item);
                ++givenCount;
                changed.notify_all();
            }
        }
        if (fault) {
            std::rethrow_exception(fault);
        }
    }

    /// The next item to work on, or nothing once there is none or the work has stopped.
    std::optional<int> Claim() {
        std::unique_lock lock(mutex);
        // An empty queue ends the wait only when all items have been given; until then more may
        // come. With a window of 32 and nothing taken, items 0 to 31 may go; taking item 0 lets
        // item 32 go too.
        changed.wait(lock, [&] {
            return stopped || (ready.empty() ? givenCount >= count : ready.front() < taken + ahead);
        });
        if (stopped || ready.empty()) {
            return std::nullopt;
        }
        const int item = ready.front();
        ready.pop_front();
        return item;
    }

    void Finish(int item, std::exception_ptr fault) {
        const std::scoped_lock lock(mutex);
        if (fault && !firstFault) {
            firstFault = fault;
        }
        // The move empties `fault`, so the copy for `firstFault` has to come before it.
        faults[item] = std::move(fault);
        finished[item] = true;
        changed.notify_all();
    }

    /// Waits for the item's work, which lets the work go on a step further; throws the fault of that work.
    void Take(int item) {
        std::exception_ptr fault;
        {
            std::unique_lock lock(mutex);
            if (item < 0 || item >= count || !given[item]) {
                throw Error(ErrorKind::Program, ErrorNumber::Internal,
                            QString("Item %1 of %2 was taken but never given.").arg(item).arg(count));
            }
            changed.wait(lock, [&] { return bool(finished[item]); });
            fault = faults[item];
            // Moves on even when the work failed, as the fault is thrown only afterwards.
            taken = item + 1;
            changed.notify_all();
        }
        if (fault) {
            std::rethrow_exception(fault);
        }
    }

    void Stop() {
        const std::scoped_lock lock(mutex);
        stopped = true;
        changed.notify_all();
    }

private:
    const int count;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> given;
    std::deque<int> ready;  ///< Given and not yet claimed, in the order given.
    int givenCount = 0;
    std::vector<char> finished;
    std::vector<std::exception_ptr> faults;
    std::exception_ptr firstFault;
    int ahead;
    int taken = 0;
    bool stopped = false;
};

}  // namespace

namespace detail {

struct WorkThreads {
    // Eight cores and three items give three threads. No items still give one, since the upper
    // bound of the clamp may not fall below the lower.
    WorkThreads(int count, std::function<void(int)> work)
        : items(count),
          work(std::move(work)),
          threads(std::clamp(QThread::idealThreadCount(), 1, std::max(count, 1))) {}

    ~WorkThreads() { Join(); }

    WorkThreads(const WorkThreads&) = delete;
    WorkThreads& operator=(const WorkThreads&) = delete;

    void Start() {
        try {
            for (int thread = 0; thread < threads; ++thread) {
                workers.emplace_back([this] { Run(); });
            }
        } catch (...) {
            Join();
            throw;
        }
    }

    // Stop has to come first: clearing joins the threads, and one still waiting in Claim would
    // never return. Work already begun runs to its end. A second call finds no threads and does no
    // harm.
    void Join() {
        items.Stop();
        workers.clear();
    }

    void Run() {
        while (const std::optional<int> item = items.Claim()) {
            std::exception_ptr fault;
            try {
                work(*item);
            } catch (...) {
                // An exception that left the thread's function would end the whole process.
                fault = std::current_exception();
            }
            items.Finish(*item, fault);
        }
    }

    Items items;
    std::function<void(int)> work;
    const int threads;
    std::vector<std::jthread> workers;  ///< Last, so that they are joined before what they use goes.
};

}  // namespace detail

WorkAhead::WorkAhead(int count, std::function<void(int)> work)
    : threads(std::make_unique<detail::WorkThreads>(count, std::move(work))) {
    // Eight threads may thus work up to 32 items ahead of the caller.
    threads->items.Bound(4 * threads->threads);
    for (int item = 0; item < count; ++item) {
        threads->items.Give(item);
    }
    threads->Start();
}

// Defaulted here, where WorkThreads is complete, as the unique_ptr needs to delete it.
WorkAhead::~WorkAhead() = default;

void WorkAhead::Take(int item) {
    threads->items.Take(item);
}

WorkAsGiven::WorkAsGiven(int count, std::function<void(int)> work)
    : threads(std::make_unique<detail::WorkThreads>(count, std::move(work))) {
    threads->Start();
}

WorkAsGiven::~WorkAsGiven() = default;

void WorkAsGiven::Give(int item) {
    threads->items.Give(item);
}

void WorkAsGiven::Take(int item) {
    threads->items.Take(item);
}

void WorkInOrder(int count, const std::function<void(int)>& work, const std::function<void(int)>& done) {
    // If Take or `done` throws, the destructor of `ahead` stops and joins the threads before the
    // fault leaves.
    WorkAhead ahead(count, work);
    for (int item = 0; item < count; ++item) {
        ahead.Take(item);
        done(item);
    }
}

}  // namespace zq
