#include "platform/os/ordered_work.h"

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zq {
namespace {

class Items {
public:
    explicit Items(int count) : count(count), finished(count), faults(count) {}

    /// The next item to work on, or nothing once there is none or the work has stopped.
    std::optional<int> Claim(int ahead) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stopped || claimed >= count || claimed < taken + ahead; });
        if (stopped || claimed >= count) {
            return std::nullopt;
        }
        return claimed++;
    }

    void Finish(int item, std::exception_ptr fault) {
        const std::scoped_lock lock(mutex);
        faults[item] = std::move(fault);
        finished[item] = true;
        changed.notify_all();
    }

    /// Waits for the item's work, which lets the work go on a step further; throws the fault of that work.
    void Take(int item) {
        std::exception_ptr fault;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return bool(finished[item]); });
            fault = faults[item];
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
    std::vector<char> finished;
    std::vector<std::exception_ptr> faults;
    int claimed = 0;
    int taken = 0;
    bool stopped = false;
};

}  // namespace

struct WorkAhead::Threads {
    Threads(int count, std::function<void(int)> work) : items(count), work(std::move(work)) {
        const int threads = std::clamp(QThread::idealThreadCount(), 1, std::max(count, 1));
        try {
            for (int thread = 0; thread < threads; ++thread) {
                workers.emplace_back([this, ahead = 4 * threads] { Run(ahead); });
            }
        } catch (...) {
            Join();
            throw;
        }
    }

    ~Threads() { Join(); }

    Threads(const Threads&) = delete;
    Threads& operator=(const Threads&) = delete;

    void Join() {
        items.Stop();
        workers.clear();
    }

    void Run(int ahead) {
        while (const std::optional<int> item = items.Claim(ahead)) {
            std::exception_ptr fault;
            try {
                work(*item);
            } catch (...) {
                fault = std::current_exception();
            }
            items.Finish(*item, fault);
        }
    }

    Items items;
    std::function<void(int)> work;
    std::vector<std::jthread> workers;  ///< Last, so that they are joined before what they use goes.
};

WorkAhead::WorkAhead(int count, std::function<void(int)> work)
    : threads(std::make_unique<Threads>(count, std::move(work))) {}

WorkAhead::~WorkAhead() = default;

void WorkAhead::Take(int item) {
    threads->items.Take(item);
}

void WorkInOrder(int count, const std::function<void(int)>& work, const std::function<void(int)>& done) {
    WorkAhead ahead(count, work);
    for (int item = 0; item < count; ++item) {
        ahead.Take(item);
        done(item);
    }
}

}  // namespace zq
