#include "filing/decision.h"

#include <iostream>
#include <random>

#include "support/child_process.h"

namespace zq {
namespace {

constexpr qint64 kHour = 60 * 60;

/// How ZEMB's clock stands to ours in one kind of history, and what that history may hold.
struct ZembClock {
    const char* name;
    qint64 aheadFrom;  ///< Its zone, in hours ahead of ours, drawn from this range where it is not ours.
    qint64 aheadTo;
    bool jumpsAhead;   ///< Whether it now and then dates an answer further ahead, and comes back.
    bool lateReplies;  ///< Whether older answers are fetched again, as a stale copy would give them.
};

/// ZEMB's answers to one filing, known by the order in which it gave them whatever their times say, and the
/// filing as this desktop keeps it. Times are seconds from a start.
class History {
public:
    History(const ZembClock& kind, unsigned seed) : kind(kind), random(seed) {
        // A third of them keep our time to the second.
        zone = random() % 3 == 0 ? 0 : Between(kind.aheadFrom * kHour, kind.aheadTo * kHour);
        // Half of them start from an answer that an earlier release took, keeping no moment.
        if (random() % 2 == 0) {
            given.push_back(zone);
            filing.ZEMB_response_date = At(zone);
            held = 0;
        }
    }

    /// Lets time pass, often none: ZEMB may answer in the very second in which we took its last answer.
    void Wait() { now += random() % 4 == 0 ? 0 : Between(1, 30 * kHour); }

    void Answer() {
        // No reply from two days ahead of our clock is taken at all.
        const qint64 jump = kind.jumpsAhead && random() % 4 == 0 ? Between(1, 48 * kHour - zone) : 0;
        given.push_back(now + zone + jump);
    }

    /// After a poll of ZEMB's latest answer the filing holds it, and an answer held is never news again.
    void PollLatest() {
        if (given.empty()) {
            return;
        }
        const int latest = static_cast<int>(given.size()) - 1;
        // Two answers of one second are one: the second is all that is stored.
        const bool holdsIt = held >= 0 && given[held] == given[latest];
        EXPECT_NE(Poll(latest), holdsIt) << "answer " << latest << " at " << now;
    }

    /// A late copy of an older answer replaces no newer one while ZEMB's clock does not run ahead of ours.
    void PollOlder() {
        if (!kind.lateReplies || held <= 0) {
            return;
        }
        const int newer = held;
        const int older = static_cast<int>(random() % newer);
        if (Poll(older) && zone <= 0) {
            ADD_FAILURE() << "answer " << older << " replaced " << newer << " at " << now;
        }
    }

    /// Time passes, and then ZEMB answers, or this desktop polls.
    void Step() {
        Wait();
        const auto choice = random() % 3;
        if (choice == 0) {
            Answer();
        } else if (choice == 1) {
            PollLatest();
        } else {
            PollOlder();
        }
    }

private:
    [[nodiscard]] qint64 Between(qint64 low, qint64 high) {
        return std::uniform_int_distribution<qint64>(low, high)(random);
    }
    [[nodiscard]] static QDateTime At(qint64 seconds) {
        return QDateTime(QDate(2026, 3, 9), QTime(9, 0), Qt::UTC).addSecs(seconds);
    }
    bool Poll(int answer) {
        const bool news = IsNewAnswer(filing, At(given[answer]));
        if (news) {
            filing.ZEMB_response_date = At(given[answer]);
            filing.fielddone = At(now);
            held = answer;
        }
        return news;
    }

    const ZembClock& kind;
    std::mt19937 random;
    qint64 zone = 0;
    qint64 now = 0;
    std::vector<qint64> given;  ///< By ZEMB's clock.
    FilingRow filing;
    int held = -1;
};

/// Random histories of ZEMB's answers to one filing and of this desktop's polls, at random times, with
/// ZEMB's clock in another zone, running ahead, jumping, and with late copies of older answers.
TEST(News, NoClockOfZembsHidesItsLatestAnswer) {
    const ZembClock kClocks[] = {
        {"a steady clock in any zone, and late copies", -26, 26, false, true},
        {"a clock ahead of ours that jumps further ahead", 0, 26, true, false},
    };
    const int histories = IsLongRound() ? 20000 : 2000;
    const unsigned firstSeed = qEnvironmentVariableIsSet("ZQ_SEED") ? qEnvironmentVariable("ZQ_SEED").toUInt()
                                                                    : std::random_device()();
    for (const ZembClock& kind : kClocks) {
        for (int each = 0; each < histories && !testing::Test::HasFailure(); ++each) {
            const unsigned seed = firstSeed + each;
            SCOPED_TRACE(testing::Message() << kind.name << ", seed " << seed);
            History history(kind, seed);
            for (int step = 0; step < 60; ++step) {
                history.Step();
            }
        }
    }
    std::cout << histories << " histories of each kind from seed " << firstSeed << "\n";
}

}  // namespace
}  // namespace zq
