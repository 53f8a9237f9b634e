#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>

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
class LockFile : public std::enable_shared_from_this<LockFile> {
public:
    /// What is added to a container's file name to name its lock file.
    static constexpr auto kSuffix = ".lock";

    LockFile(const QString& containerPath, Clock& clock);

    /// Joins the users of the container; refused while one has it to itself.
    [[nodiscard]] std::optional<Lock> Enter();
    /// Refused while another desktop has entered.
    [[nodiscard]] std::optional<Lock> LockExclusive();
    /// Refused while another desktop holds the table or any row of it.
    [[nodiscard]] std::optional<Lock> LockTable(const QString& table);
    /// All of the rows or none.
    [[nodiscard]] std::optional<Lock> LockRows(const QString& table, std::span<const RecNo> rows);
    /// The same for the moment of a write, when many rows may as well be covered by one lock on their table.
    [[nodiscard]] std::optional<Lock> LockForWriting(const QString& table, std::span<const RecNo> rows);

private:
    struct Holdings {
        int whole = 0;
        std::map<RecNo, int> rows;
    };
    using Attempt = std::function<std::optional<Lock>()>;

    std::optional<Lock> Retry(const Attempt& attempt);
    std::optional<Lock> TryPresence(int& count, ByteLocks::Mode mode);
    std::optional<Lock> TryTable(qint64 start);
    std::optional<Lock> TryRows(qint64 start, std::span<const RecNo> rows);
    void ReleaseTable(qint64 start);
    void ReleaseRows(qint64 start, std::span<const RecNo> rows);

    ByteLocks bytes;
    Clock& clock;
    int entered = 0;
    int exclusive = 0;
    std::map<qint64, Holdings> tables;  ///< By the start of the table's range.
};

/// Exclusive use of a container that this desktop does not have open, whether or not its file is sound.
[[nodiscard]] std::optional<Lock> LockClosedContainer(const QString& path, Clock& clock);

}  // namespace zq
