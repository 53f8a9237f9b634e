#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/os/byte_locks.h"
#include "platform/os/clock.h"
#include "platform/tables/row.h"

namespace zq {

/// A held lock; it is given up when the last copy goes. It may outlive its container.
class Lock {
public:
    explicit Lock(std::function<void()> release = [] {})
        : held(nullptr, [release = std::move(release)](void*) { release(); }) {}

private:
    std::shared_ptr<void> held;
};

/// One desktop's locks on one container, kept as byte ranges of a file beside it.
/// They are counted, so that a desktop never refuses itself, and each attempt is retried for two seconds.
///
/// The lock file may be removed or replaced while desktops work. Those already in then lock a file that
/// newcomers cannot see, so the desktops that are in also hold a byte of the container itself: a newcomer
/// who is not alone there must find them in the lock file that it opened, or it is refused. A desktop that
/// finds its lock file gone or replaced is refused every lock until it opens the container again.
class LockFile : public std::enable_shared_from_this<LockFile> {
public:
    /// What is added to a container's file name to name its lock file.
    static constexpr auto kSuffix = ".lock";

    LockFile(const QString& containerPath, Clock& clock);

    /// Joins the users of the container; refused while one has it to itself, and while the others use
    /// another lock file than the one that lies beside it now (see FoundAnotherLockFile).
    [[nodiscard]] std::optional<Lock> Enter();
    /// Refused while another desktop has entered.
    [[nodiscard]] std::optional<Lock> LockExclusive();
    /// Refused while another desktop holds the table or any row of it.
    [[nodiscard]] std::optional<Lock> LockTable(const QString& table);
    /// All of the rows or none. Each run of consecutive rows is one range of the file.
    [[nodiscard]] std::optional<Lock> LockRows(const QString& table, std::span<const RecNo> rows);
    /// The same, tried once.
    [[nodiscard]] std::optional<Lock> TryLockRows(const QString& table, std::span<const RecNo> rows);
    /// Whether no other desktop holds any of the rows, retried for two seconds. Nothing is held. The rows are
    /// asked for only when another desktop holds some row of the table, and then once; each try after that
    /// asks the system about the span of their runs, and again only about parts of it where another desktop's
    /// lock lies between the runs.
    [[nodiscard]] bool AreFree(const QString& table, const std::function<std::vector<RecNo>()>& rows);
    /// The same for the moment of a write, when many rows may as well be covered by one lock on their table.
    [[nodiscard]] std::optional<Lock> LockForWriting(const QString& table, std::span<const RecNo> rows);

    /// While the result is kept, whether the lock file is still in place is asked only at the first lock:
    /// each asking is a round trip on a share, and a transaction, or the locking of many rows, needs it once.
    [[nodiscard]] std::shared_ptr<void> CheckOnce();

    /// Whether the last refusal to enter came from desktops that are in with another lock file.
    [[nodiscard]] bool FoundAnotherLockFile() const { return foundAnother; }
    /// Whether the lock file was removed or replaced since it was opened; no lock is given from then on.
    [[nodiscard]] bool IsLost() const { return lost; }
    /// Whether the lock file that was lost lies in its place again, as when its folder is moved away and
    /// back.
    [[nodiscard]] bool IsBack() const { return lost && bytes.IsInPlace(); }

private:
    struct Holdings {
        int whole = 0;
        std::map<RecNo, int> rows;
    };
    using Attempt = std::function<std::optional<Lock>()>;

    std::optional<Lock> Retry(const Attempt& attempt);
    [[nodiscard]] bool IsIntact();
    std::optional<Lock> TryPresence(int& count, ByteLocks::Mode mode);
    [[nodiscard]] bool TakePresence(ByteLocks::Mode mode);
    [[nodiscard]] bool Join();
    void SettlePresence();
    /// Whether another desktop holds a row of any of the runs, first and last, which are in order.
    [[nodiscard]] bool OthersHoldAny(qint64 start, std::span<const std::pair<RecNo, RecNo>> runs) const;
    std::optional<Lock> TryTable(qint64 start);
    std::optional<Lock> TryRows(qint64 start, std::span<const RecNo> rows);
    void ReleaseTable(qint64 start);
    void ReleaseRows(qint64 start, std::span<const RecNo> rows);
    static bool HoldsAll(const Holdings& held, RecNo first, RecNo last);

    ByteLocks bytes;
    ByteLocks container;  ///< Where the desktops that are in show it, whatever becomes of the lock file.
    Clock& clock;
    int entered = 0;
    int exclusive = 0;
    bool foundAnother = false;
    bool lost = false;
    int checkingOnce = 0;
    bool checked = false;
    std::map<qint64, Holdings> tables;  ///< By the start of the table's range.
};

/// Exclusive use of a container that this desktop does not have open, whether or not its file is sound.
[[nodiscard]] std::optional<Lock> LockClosedContainer(const QString& path, Clock& clock);

}  // namespace zq
