/*
 * Tests three ways to spread numbered items over threads while the caller receives them in order.
 * WorkInOrder does the whole run in one call, WorkAhead lets the caller take the items one by one,
 * and WorkAsGiven starts an item only once it has been given. Record notes from inside the work
 * what ran and where. The tests read its counts after the threads have stopped, which for the two
 * classes means after the object's block has ended.
 */
#include "platform/os/ordered_work.h"

#include <array>
#include <atomic>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/os/error.h"
#include "support/testing.h"

namespace zq {
namespace {

using testing::ElementsAreArray;

/// What the work and the finishing of each item saw.
struct Record {
    // Large enough that a run which stops early leaves items not started, which the tests on
    // faults and dropped items rely on.
    static constexpr int kItems = 500;
    std::atomic<int> started = 0;
    std::atomic<int> running = 0;
    std::atomic<bool> elsewhere = false;
    std::array<std::atomic<bool>, kItems> worked{};
    // A plain vector will do because only the calling thread adds to it; the fields above are
    // atomic because the workers write them.
    std::vector<int> done;

    std::function<void(int)> Work(std::optional<int> failing = {}) {
        // The caller's identity is captured when Work() is called, not when an item runs, so
        // Work() has to be called on the thread that is to count as the caller.
        return [this, failing, caller = std::this_thread::get_id()](int item) {
            ++started;
            ++running;
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
            worked[item] = true;
            // Counted down before the throw, so that a failing item does not look as if it were
            // still running.
            --running;
            // An empty optional equals no item, so without an argument nothing fails.
            if (item == failing) {
                throw std::runtime_error("item " + std::to_string(item));
            }
        };
    }
};

TEST(WorkInOrder, EachItemIsFinishedInOrderOnTheCallingThreadAfterItsWork) {
    Record record;
    const auto caller = std::this_thread::get_id();
    bool allAfterTheirWork = true;

    WorkInOrder(Record::kItems, record.Work(), [&](int item) {
        allAfterTheirWork = allAfterTheirWork && record.worked[item] && std::this_thread::get_id() == caller;
        record.done.push_back(item);
    });

    std::vector<int> expected(Record::kItems);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_THAT(record.done, ElementsAreArray(expected));
    EXPECT_TRUE(allAfterTheirWork);
    EXPECT_EQ(record.started, Record::kItems);
    // With a single processor the work may all run on the calling thread, so other threads are
    // demanded only where there are at least two.
    EXPECT_TRUE(record.elsewhere || std::thread::hardware_concurrency() < 2);
}

TEST(WorkInOrder, AFaultStopsTheWorkAndIsThrownOnceTheThreadsHaveStopped) {
    struct Case {
        const char* what;
        std::optional<int> failingWork;
        std::optional<int> failingDone;
        std::string message;
        size_t done;
    };
    // When the work on item 20 fails, items 0 to 19 are still finished, which makes 20. When the
    // finishing of item 3 fails, it throws before the item is recorded, which leaves 0, 1 and 2.
    const Case cases[] = {
        {"of the work, at its turn", 20, {}, "item 20", 20},
        {"of the first item's work", 0, {}, "item 0", 0},
        {"of the finishing", {}, 3, "done 3", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record record;

        EXPECT_THAT(
            [&] {
                WorkInOrder(Record::kItems, record.Work(c.failingWork), [&](int item) {
                    if (item == c.failingDone) {
                        throw std::runtime_error("done " + std::to_string(item));
                    }
                    record.done.push_back(item);
                });
            },
            testing::ThrowsMessage<std::runtime_error>(c.message));

        EXPECT_EQ(record.done.size(), c.done);
        // Read right after the exception was caught. An item still running here would be using a
        // record that is about to go.
        EXPECT_EQ(record.running, 0);
        // Only a few items are worked on ahead of the one that is finished.
        EXPECT_LT(record.started, Record::kItems);
    }
}

TEST(WorkAhead, ItemsLeftUntakenAreDroppedAndTheirThreadsStopped) {
    Record record;
    {
        // The inner block destroys the object before the counts are read. Three of 500 items are
        // taken, and leaving the block must neither wait for the rest to be worked on nor leave a
        // thread running.
        WorkAhead ahead(Record::kItems, record.Work());
        for (int item = 0; item < 3; ++item) {
            ahead.Take(item);
            EXPECT_TRUE(record.worked[item]);
        }
    }

    EXPECT_EQ(record.running, 0);
    EXPECT_LT(record.started, Record::kItems);
}

// As a reader of a file comes by what each item needs: in the file's order, which is not the items'.
TEST(WorkAsGiven, ItemsGivenInAnyOrderAreEachWorkedOnOnceAndTakenInOrder) {
    Record record;
    // Counts the runs of each item, since a flag alone would not show that one ran twice.
    std::array<std::atomic<int>, Record::kItems> times{};
    {
        WorkAsGiven work(Record::kItems, [&, each = record.Work()](int item) {
            each(item);
            ++times[item];
        });
        // The odd items are given from 499 down to 1 and then the even ones from 0 up to 498: each
        // of the 500 once, and far from the order in which they are taken.
        for (int item = Record::kItems - 1; item >= 0; item -= 2) {
            work.Give(item);
        }
        for (int item = 0; item < Record::kItems; item += 2) {
            work.Give(item);
        }
        for (int item = 0; item < Record::kItems; ++item) {
            work.Take(item);
            // Checked right after the taking, which must not return before the item's work is
            // done.
            ASSERT_EQ(times[item], 1) << item;
        }
    }

    EXPECT_EQ(record.started, Record::kItems);
    EXPECT_TRUE(record.elsewhere || std::thread::hardware_concurrency() < 2);
}

TEST(WorkAsGiven, AFaultIsThrownAtItsTakingAndAtEveryGivingAfterIt) {
    Record record;
    {
        WorkAsGiven work(Record::kItems, record.Work(3));
        // The failing item is given last, so that no giving before it can meet its fault.
        for (const int item : {0, 1, 2, 4, 5, 6, 7, 8, 9, 3}) {
            work.Give(item);
        }
        // An item before the faulty one can still be taken; the fault waits for its own turn.
        work.Take(0);
        EXPECT_THAT([&] { work.Take(3); }, testing::ThrowsMessage<std::runtime_error>("item 3"));
        // The giver learns of it too, and need not come by the rest.
        EXPECT_THAT([&] { work.Give(10); }, testing::ThrowsMessage<std::runtime_error>("item 3"));
    }

    EXPECT_EQ(record.running, 0);
    // The refused item was never worked on.
    EXPECT_FALSE(record.worked[10]);
}

// Either would leave the caller waiting for good, or work an item twice.
TEST(WorkAsGiven, TakingAnItemNeverGivenOrGivingOneTwiceIsAProgramError) {
    Record record;
    WorkAsGiven work(Record::kItems, record.Work());
    work.Give(1);

    // Three misuses: taking item 0, which was not given, giving item 1 again, and giving item 500
    // when the last one is 499.
    for (const auto& misuse : std::vector<std::function<void()>>{[&] { work.Take(0); }, [&] { work.Give(1); },
                                                                 [&] { work.Give(Record::kItems); }}) {
        try {
            misuse();
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.kind, ErrorKind::Program);
        }
    }
    // The refused calls leave the object usable, and item 1 can still be taken.
    work.Take(1);
}

TEST(WorkInOrder, NoItemsCallNothing) {
    WorkInOrder(
        0, [](int) { FAIL(); }, [](int) { FAIL(); });
}

}  // namespace
}  // namespace zq
