#include "platform/tables/lock_file.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>
#include <tuple>

namespace zq {
namespace {

using namespace std::chrono_literals;
using Mode = ByteLocks::Mode;

constexpr auto kRetryTime = 2000ms;
constexpr auto kRetryStep = 20ms;
constexpr qint64 kPresenceByte = 0;
/// Of the container, far beyond the bytes that SQLite locks 1 GiB into it.
constexpr qint64 kContainerPresenceByte = qint64{1} << 40;
constexpr qint64 kTableSpan = qint64{1} << 32;
constexpr size_t kManyRows = 64;

// A table's range follows from its name alone, so that desktops agree on it without asking each other.
qint64 RangeStart(const QString& table) {
    const QByteArray hash = QCryptographicHash::hash(table.toUpper().toUtf8(), QCryptographicHash::Sha256);
    return ((qFromBigEndian<quint32>(hash.constData()) >> 2) + qint64{1}) * kTableSpan;
}

/// The first and last row of each run of consecutive ones, in order.
std::vector<std::pair<RecNo, RecNo>> Runs(std::vector<RecNo> rows) {
    std::ranges::sort(rows);
    std::vector<std::pair<RecNo, RecNo>> runs;
    for (const RecNo row : rows) {
        if (!runs.empty() && row <= runs.back().second + 1) {
            runs.back().second = std::max(runs.back().second, row);
        } else {
            runs.emplace_back(row, row);
        }
    }
    return runs;
}

}  // namespace

LockFile::LockFile(const QString& containerPath, Clock& clock)
    : bytes(containerPath + kSuffix), container(containerPath, ByteLocks::File::Database), clock(clock) {}

std::optional<Lock> LockFile::Enter() {
    return Retry([&] { return TryPresence(entered, exclusive > 0 ? Mode::Exclusive : Mode::Shared); });
}

std::optional<Lock> LockFile::LockExclusive() {
    return Retry([&] { return TryPresence(exclusive, Mode::Exclusive); });
}

std::optional<Lock> LockFile::LockTable(const QString& table) {
    return Retry([&, start = RangeStart(table)] { return TryTable(start); });
}

std::optional<Lock> LockFile::LockRows(const QString& table, std::span<const RecNo> rows) {
    return Retry([&, start = RangeStart(table)] { return TryRows(start, rows); });
}

std::optional<Lock> LockFile::TryLockRows(const QString& table, std::span<const RecNo> rows) {
    return TryRows(RangeStart(table), rows);
}

bool LockFile::AreFree(const QString& table, const std::function<std::vector<RecNo>()>& rows) {
    std::optional<std::vector<std::pair<RecNo, RecNo>>> wanted;
    return Retry([&, start = RangeStart(table)]() -> std::optional<Lock> {
               if (!IsIntact()) {
                   return std::nullopt;
               }
               if (!wanted) {
                   if (!bytes.OthersHold(start, kTableSpan)) {
                       return Lock();
                   }
                   wanted = Runs(rows());
               }
               return OthersHoldAny(start, *wanted) ? std::nullopt : std::optional(Lock());
           })
        .has_value();
}

bool LockFile::OthersHoldAny(qint64 start, std::span<const std::pair<RecNo, RecNo>> runs) const {
    if (runs.empty()) {
        return false;
    }
    // Parts of the span of the runs, first and one past the last row, in which no lock of another was found
    // yet. The system gives one lock of another in a part, whichever it likes, so a lock that lies between
    // the runs leaves the parts on both sides of it to ask about.
    std::vector<std::pair<qint64, qint64>> unknown = {{runs.front().first, runs.back().second + 1}};
    while (!unknown.empty()) {
        const auto [first, end] = unknown.back();
        unknown.pop_back();
        const auto other = bytes.OtherLockIn(start + first, end - first);
        if (!other) {
            continue;
        }
        const qint64 from = std::max(other->first - start, first);
        const qint64 to = other->second == 0 ? end : std::min(other->first - start + other->second, end);
        // The first run that ends at or after the lock's first row.
        const auto run = std::ranges::lower_bound(runs, from, {}, &std::pair<RecNo, RecNo>::second);
        if (run != runs.end() && run->first < to) {
            return true;
        }
        for (const auto& part : {std::pair{first, from}, std::pair{to, end}}) {
            if (part.first < part.second) {
                unknown.push_back(part);
            }
        }
    }
    return false;
}

std::optional<Lock> LockFile::LockForWriting(const QString& table, std::span<const RecNo> rows) {
    if (rows.size() > kManyRows) {
        if (auto whole = TryTable(RangeStart(table))) {
            return whole;
        }
    }
    return LockRows(table, rows);
}

// Two seconds of the clock, however long each try takes: on a share one try is a round trip for each range of
// rows. Each step counts at least the time it waited, so that a clock set back cannot keep it going.
std::optional<Lock> LockFile::Retry(const Attempt& attempt) {
    auto spent = 0ms;
    for (QDateTime last = clock.Exact();;) {
        if (auto lock = attempt(); lock || lost || spent >= kRetryTime) {
            return lock;
        }
        clock.Wait(kRetryStep);
        const QDateTime now = clock.Exact();
        spent +=
            std::max<std::chrono::milliseconds>(kRetryStep, std::chrono::milliseconds(last.msecsTo(now)));
        last = now;
    }
}

std::shared_ptr<void> LockFile::CheckOnce() {
    // A check made before, by a lock outside any transaction, says nothing of the file now.
    if (checkingOnce++ == 0) {
        checked = false;
    }
    return {nullptr, [self = shared_from_this()](void*) {
                if (--self->checkingOnce == 0) {
                    self->checked = false;
                }
            }};
}

bool LockFile::IsIntact() {
    if (!lost && (!checked || checkingOnce <= 0)) {
        lost = !bytes.IsInPlace();
        checked = true;
    }
    return !lost;
}

std::optional<Lock> LockFile::TryPresence(int& count, Mode mode) {
    if (!IsIntact() || !TakePresence(mode)) {
        return std::nullopt;
    }
    ++count;
    return Lock([this, &count, alive = shared_from_this()] {
        --count;
        SettlePresence();
    });
}

bool LockFile::TakePresence(Mode mode) {
    const bool wasIn = entered > 0 || exclusive > 0;
    if (mode == Mode::Shared) {
        return wasIn ? bytes.TryLock(kPresenceByte, 1, Mode::Shared) : Join();
    }
    if (container.TryLock(kContainerPresenceByte, 1, Mode::Exclusive)) {
        if (bytes.TryLock(kPresenceByte, 1, Mode::Exclusive)) {
            return true;
        }
        SettlePresence();
    }
    return false;
}

// Whoever is alone takes the lock file as it finds it. Whoever comes later must find the others in it: had it
// been removed or replaced under them, this desktop could take what they hold. The check comes before the
// taking, so that two newcomers never vouch for each other.
bool LockFile::Join() {
    if (container.TryLock(kContainerPresenceByte, 1, Mode::Exclusive)) {
        const bool joined = bytes.TryLock(kPresenceByte, 1, Mode::Shared);
        if (joined) {
            std::ignore = container.TryLock(kContainerPresenceByte, 1, Mode::Shared);
        } else {
            container.Unlock(kContainerPresenceByte, 1);
        }
        return joined;
    }
    if (!container.TryLock(kContainerPresenceByte, 1, Mode::Shared)) {
        foundAnother = false;
        return false;  // someone has the container to himself
    }
    foundAnother = !bytes.OthersHold(kPresenceByte, 1);
    if (foundAnother || !bytes.TryLock(kPresenceByte, 1, Mode::Shared)) {
        container.Unlock(kContainerPresenceByte, 1);
        return false;
    }
    return true;
}

// The container's byte goes first, so that while it shows a desktop, the lock file shows it too.
void LockFile::SettlePresence() {
    if (exclusive > 0) {
        return;
    }
    if (entered > 0) {
        std::ignore = container.TryLock(kContainerPresenceByte, 1, Mode::Shared);
        std::ignore = bytes.TryLock(kPresenceByte, 1, Mode::Shared);
    } else {
        container.Unlock(kContainerPresenceByte, 1);
        bytes.Unlock(kPresenceByte, 1);
    }
}

std::optional<Lock> LockFile::TryTable(qint64 start) {
    if (!IsIntact() || !bytes.TryLock(start, kTableSpan, Mode::Exclusive)) {
        return std::nullopt;
    }
    ++tables[start].whole;
    return Lock([start, self = shared_from_this()] { self->ReleaseTable(start); });
}

std::optional<Lock> LockFile::TryRows(qint64 start, std::span<const RecNo> rows) {
    if (!IsIntact()) {
        return std::nullopt;
    }
    Holdings& held = tables[start];
    std::vector<RecNo> taken;
    // One lock for each run of consecutive rows: a colleague's lock on any row of it refuses the whole set.
    for (const auto& [first, last] : Runs(std::vector<RecNo>(rows.begin(), rows.end()))) {
        if (held.whole == 0 && !HoldsAll(held, first, last) &&
            !bytes.TryLock(start + first, last - first + 1, Mode::Exclusive)) {
            ReleaseRows(start, taken);
            return std::nullopt;
        }
        for (RecNo row = first; row <= last; ++row) {
            ++held.rows[row];
            taken.push_back(row);
        }
    }
    return Lock(
        [start, taken = std::move(taken), self = shared_from_this()] { self->ReleaseRows(start, taken); });
}

bool LockFile::HoldsAll(const Holdings& held, RecNo first, RecNo last) {
    const auto end = held.rows.upper_bound(last);
    return std::distance(held.rows.lower_bound(first), end) == last - first + 1;
}

void LockFile::ReleaseTable(qint64 start) {
    Holdings& held = tables[start];
    if (--held.whole > 0) {
        return;
    }
    // Only the gaps are freed: rows that are still held must not be loose even for a moment.
    RecNo next = 0;
    for (const auto& [row, count] : held.rows) {
        bytes.Unlock(start + next, row - next);
        next = row + 1;
    }
    bytes.Unlock(start + next, kTableSpan - next);
}

void LockFile::ReleaseRows(qint64 start, std::span<const RecNo> rows) {
    Holdings& held = tables[start];
    std::vector<RecNo> freed;
    for (const RecNo row : rows) {
        if (--held.rows[row] == 0) {
            held.rows.erase(row);
            freed.push_back(row);
        }
    }
    if (held.whole == 0) {
        for (const auto& [first, last] : Runs(std::move(freed))) {
            bytes.Unlock(start + first, last - first + 1);
        }
    }
}

std::optional<Lock> LockClosedContainer(const QString& path, Clock& clock) {
    return std::make_shared<LockFile>(path, clock)->LockExclusive();
}

}  // namespace zq
