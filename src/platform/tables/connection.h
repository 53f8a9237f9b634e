#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <span>

#include "platform/os/clock.h"
#include "platform/os/error.h"
#include "platform/tables/value.h"

namespace SQLite {
class Database;
class Exception;
class Statement;
}  // namespace SQLite

namespace zq {

/// Takes the values of one result row, and says whether it wants the next.
using RowReader = std::function<bool(std::span<const Value>)>;

/// The SQLite handle behind a Container: our settings, cached statements, and its failures as Error.
class Connection {
public:
    enum class Access { ReadOnly, ReadWrite, Create };

    /// `fileFaults` is the kind of a fault of the file itself: missing, damaged, not a database.
    Connection(const QString& path, Access access, Clock& clock, ErrorKind fileFaults = ErrorKind::Outside);
    ~Connection();

    /// Runs one statement. The reader may run others meanwhile.
    void Run(const QString& sql, std::span<const Value> values = {}, const RowReader& reader = {});
    /// Runs several statements that take no values.
    void RunScript(const QString& sql);
    /// Runs a statement that claims the file for writing; false when other desktops keep it busy, for a while
    /// or, unless it is to `wait`, at once.
    [[nodiscard]] bool TryClaim(const char* sql, bool wait = true);
    /// Whether the pages of the file fit together.
    [[nodiscard]] bool IsSound();

    /// Rolls back the open transaction, if there is one.
    void Abandon() noexcept;

    [[nodiscard]] qint64 LastInsertedRow() const;
    /// The rows that the statements of this connection have changed since it opened.
    [[nodiscard]] qint64 ChangedRows() const;
    /// How many times programs have committed a change to the file, as its header counts them: every program
    /// that writes to it raises the count by one at each commit. Read from the file, inside a transaction.
    [[nodiscard]] quint32 CommitCount();
    [[nodiscard]] bool InTransaction() const;
    /// The read transactions made since it opened, as ReadTransactions counts them.
    [[nodiscard]] qint64 ReadTransactions() const;
    void BackUpTo(const QString& target);
    [[nodiscard]] ErrorKind FileFaultKind() const { return fileFaults; }

private:
    /// Throws the failure as an Error that names the table of the statement, if it has one.
    [[noreturn]] void Fail(const SQLite::Exception& failure, const QString& sql = {}) const;
    bool WaitWhileBusy(int attempts);

    QString path;
    Clock& clock;
    ErrorKind fileFaults;
    std::chrono::milliseconds patience;
    std::unique_ptr<SQLite::Database> database;
    std::map<QString, std::unique_ptr<SQLite::Statement>> statements;
};

}  // namespace zq
