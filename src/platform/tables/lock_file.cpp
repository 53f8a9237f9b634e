#include "platform/tables/lock_file.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace zq {
namespace {

using namespace std::chrono_literals;
using Mode = ByteLocks::Mode;

constexpr auto kRetryTime = 2000ms;
constexpr auto kRetryStep = 20ms;
constexpr qint64 kPresenceByte = 0;
constexpr qint64 kTableSpan = qint64{1} << 32;
constexpr size_t kManyRows = 64;

// A table's range follows from its name alone, so that desktops agree on it without asking each other.
qint64 RangeStart(const QString& table) {
    const QByteArray hash = QCryptographicHash::hash(table.toUpper().toUtf8(), QCryptographicHash::Sha256);
    return ((qFromBigEndian<quint32>(hash.constData()) >> 2) + qint64{1}) * kTableSpan;
}

}  // namespace

LockFile::LockFile(const QString& containerPath, Clock& clock)
    : bytes(containerPath + kSuffix), clock(clock) {}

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

std::optional<Lock> LockFile::LockForWriting(const QString& table, std::span<const RecNo> rows) {
    if (rows.size() > kManyRows) {
        if (auto whole = TryTable(RangeStart(table))) {
            return whole;
        }
    }
    return LockRows(table, rows);
}

std::optional<Lock> LockFile::Retry(const Attempt& attempt) {
    for (auto waited = 0ms;; waited += kRetryStep) {
        if (auto lock = attempt(); lock || waited >= kRetryTime) {
            return lock;
        }
        clock.Wait(kRetryStep);
    }
}

std::optional<Lock> LockFile::TryPresence(int& count, Mode mode) {
    if (!bytes.TryLock(kPresenceByte, 1, mode)) {
        return std::nullopt;
    }
    ++count;
    return Lock([this, &count, alive = shared_from_this()] {
        --count;
        if (exclusive == 0 && (entered == 0 || !bytes.TryLock(kPresenceByte, 1, Mode::Shared))) {
            bytes.Unlock(kPresenceByte, 1);
        }
    });
}

std::optional<Lock> LockFile::TryTable(qint64 start) {
    if (!bytes.TryLock(start, kTableSpan, Mode::Exclusive)) {
        return std::nullopt;
    }
    ++tables[start].whole;
    return Lock([start, self = shared_from_this()] { self->ReleaseTable(start); });
}

std::optional<Lock> LockFile::TryRows(qint64 start, std::span<const RecNo> rows) {
    Holdings& held = tables[start];
    for (size_t taken = 0; taken < rows.size(); ++taken) {
        const RecNo row = rows[taken];
        if (held.whole == 0 && !held.rows.contains(row) && !bytes.TryLock(start + row, 1, Mode::Exclusive)) {
            ReleaseRows(start, rows.first(taken));
            return std::nullopt;
        }
        ++held.rows[row];
    }
    return Lock([start, rows = std::vector(rows.begin(), rows.end()), self = shared_from_this()] {
        self->ReleaseRows(start, rows);
    });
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
    for (const RecNo row : rows) {
        if (--held.rows[row] == 0) {
            held.rows.erase(row);
            if (held.whole == 0) {
                bytes.Unlock(start + row, 1);
            }
        }
    }
}

std::optional<Lock> LockClosedContainer(const QString& path, Clock& clock) {
    return std::make_shared<LockFile>(path, clock)->LockExclusive();
}

}  // namespace zq
