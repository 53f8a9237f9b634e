#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <span>

#include "platform/os/clock.h"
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

    Connection(const QString& path, Access access, Clock& clock);
    ~Connection();

    /// Runs one statement. The reader may run others meanwhile.
    void Run(const QString& sql, std::span<const Value> values = {}, const RowReader& reader = {});
    /// Runs several statements that take no values.
    void RunScript(const QString& sql);
    /// Runs a statement that claims the file for writing; false when other desktops keep it busy.
    [[nodiscard]] bool TryClaim(const char* sql);

    /// Rolls back the open transaction, if there is one.
    void Abandon() noexcept;

    [[nodiscard]] qint64 LastInsertedRow() const;
    [[nodiscard]] bool InTransaction() const;
    void BackUpTo(const QString& target);

private:
    [[noreturn]] void Fail(const SQLite::Exception& failure) const;
    bool WaitWhileBusy(int attempts);

    QString path;
    Clock& clock;
    std::chrono::milliseconds patience;
    std::unique_ptr<SQLite::Database> database;
    std::map<QString, std::unique_ptr<SQLite::Statement>> statements;
};

}  // namespace zq
