#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace zq {

/// Locks on byte ranges of a file. They belong to this object, not to its process, and die with either.
class ByteLocks {
public:
    enum class Mode { Shared, Exclusive };
    /// Whose file it is. Closing any handle of a file drops every lock of the older, per-process kind that
    /// the process holds on it, and SQLite locks its database with those: the handle of a database stays open
    /// until no holder of this kind is left on it in the process. A database is never created here.
    enum class File { Own, Database };

    /// Opens the file, creating it when it is our own and missing. Throws when that fails. A database that is
    /// missing has no locks: every attempt succeeds, since nobody can be using it.
    explicit ByteLocks(const QString& path, File file = File::Own);
    ~ByteLocks();
    ByteLocks(const ByteLocks&) = delete;
    ByteLocks& operator=(const ByteLocks&) = delete;

    /// False, at once, when another holder is in the way. Replaces this holder's own locks in the range.
    [[nodiscard]] bool TryLock(qint64 start, qint64 length, Mode mode);
    void Unlock(qint64 start, qint64 length) noexcept;
    /// Whether another holder has a lock on part of the range.
    [[nodiscard]] bool OthersHold(qint64 start, qint64 length) const;
    /// The start and length of one lock of another holder on part of the range; its length is 0 when it
    /// reaches to the end of the file. One call to the system.
    [[nodiscard]] std::optional<std::pair<qint64, qint64>> OtherLockIn(qint64 start, qint64 length) const;
    /// Whether the path still names the file that was opened. Once it was removed or replaced, newcomers lock
    /// another file, and these locks keep none of them out. One call to the system.
    [[nodiscard]] bool IsInPlace() const;

private:
    QString path;
    File file;
    int descriptor = -1;  ///< None for a database that is missing.
    /// Of the file opened, which stays the same while it is open.
    quint64 device = 0;
    quint64 inode = 0;
};

}  // namespace zq
