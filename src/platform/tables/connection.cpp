#include "platform/tables/connection.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include "platform/os/error.h"
#include "platform/tables/gathered_writes.h"

namespace zq {
namespace {

using namespace std::chrono_literals;

// A writer may be refused, so it gives up early, though not before a colleague's own wait for a row is over.
// A reader has nowhere to go and sits out even the commit of a large attachment over a slow network.
constexpr auto kWritersPatience = 10s;
constexpr auto kReadersPatience = 120s;
constexpr auto kBusyStep = 2ms;

// A commit that a user or ZEMB has been told of must survive a power cut: besides the journal and the file,
// the folder is synced once the journal is gone, or a rollback journal could come back and undo the commit.
constexpr auto kSettings =
    "PRAGMA synchronous = EXTRA; PRAGMA mmap_size = 0; PRAGMA temp_store = MEMORY; PRAGMA cache_size = -32000;"
    "PRAGMA cell_size_check = ON";

int OpenFlags(Connection::Access access) {
    if (access == Connection::Access::ReadOnly) {
        return SQLite::OPEN_READONLY;
    }
    return SQLite::OPEN_READWRITE | (access == Connection::Access::Create ? SQLite::OPEN_CREATE : 0);
}

struct Fault {
    ErrorKind kind;
    ErrorNumber number;
};

/// A busy, full or unwritable file is for the user to see to; a missing or damaged one, or one whose pages
/// the disk cannot give back, is the file's own fault, whose kind depends on whose file it is; any other
/// failure is a mistake of ours.
Fault FaultOf(const SQLite::Exception& failure, ErrorKind fileFaults) {
    using enum ErrorKind;
    switch (failure.getExtendedErrorCode()) {
        case SQLITE_IOERR_READ:
        case SQLITE_IOERR_SHORT_READ:
        case SQLITE_IOERR_CORRUPTFS:
            return {fileFaults, ErrorNumber::CannotRead};
        default:
            break;
    }
    switch (failure.getErrorCode() & 0xFF) {
        case SQLITE_BUSY:
            return {Outside, ErrorNumber::DatabaseBusy};
        case SQLITE_CANTOPEN:
            return {fileFaults, ErrorNumber::FileMissing};
        case SQLITE_CORRUPT:
            return {fileFaults, ErrorNumber::TableDamaged};
        case SQLITE_NOTADB:
            return {fileFaults, ErrorNumber::StructureMissing};
        case SQLITE_FULL:
            return {Outside, ErrorNumber::DiskFull};
        case SQLITE_IOERR:
        case SQLITE_READONLY:
            return {Outside, ErrorNumber::CannotWrite};
        default:
            if (QString(failure.what()).startsWith("no such table")) {
                return {fileFaults, ErrorNumber::FileMissing};
            }
            return {Program, ErrorNumber::Database};
    }
}

/// Whether a failure is of the file read, not of one written.
bool IsFaultOfReading(const SQLite::Exception& failure) {
    for (const int code : {failure.getExtendedErrorCode(), failure.getErrorCode()}) {
        if (code == SQLITE_IOERR_READ || code == SQLITE_IOERR_SHORT_READ || code == SQLITE_IOERR_CORRUPTFS ||
            (code & 0xFF) == SQLITE_CORRUPT || (code & 0xFF) == SQLITE_NOTADB) {
            return true;
        }
    }
    return false;
}

/// The table that a statement reads or writes first.
QString TableOf(const QString& sql) {
    static const QRegularExpression table(R"sql((?:FROM|INTO|UPDATE|TABLE)\s+(?:main\.)?"((?:[^"]|"")+)")sql",
                                          QRegularExpression::CaseInsensitiveOption);
    return table.match(sql).captured(1).replace("\"\"", "\"");
}

void Bind(SQLite::Statement& statement, int position, const Value& value) {
    if (value.IsNull()) {
        statement.bind(position);
    } else if (std::holds_alternative<qint64>(value.content) || std::holds_alternative<bool>(value.content)) {
        statement.bind(position, static_cast<int64_t>(value.ToInt64()));
    } else if (const auto* number = std::get_if<double>(&value.content)) {
        statement.bind(position, *number);
    } else if (const auto* bytes = std::get_if<QByteArray>(&value.content)) {
        if (bytes->size() > std::numeric_limits<int>::max()) {
            throw SQLite::Exception("string or blob too big", SQLITE_TOOBIG);
        }
        statement.bindNoCopy(position, bytes->constData(), static_cast<int>(bytes->size()));
    } else {
        statement.bind(position, value.ToText().toStdString());
    }
}

Value ValueOf(const SQLite::Column& column) {
    switch (column.getType()) {
        case SQLITE_INTEGER:
            return qint64{column.getInt64()};
        case SQLITE_FLOAT:
            return column.getDouble();
        case SQLITE_TEXT: {
            const char* text = column.getText();
            return QString::fromUtf8(text, column.getBytes());
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const char*>(column.getBlob());
            return QByteArray(bytes, column.getBytes());
        }
        default:
            return {};
    }
}

void Step(SQLite::Statement& statement, const RowReader& reader) {
    std::vector<Value> row;
    while (statement.executeStep() && reader) {
        row.clear();
        for (int column = 0; column < statement.getColumnCount(); ++column) {
            row.push_back(ValueOf(statement.getColumn(column)));
        }
        if (!reader(row)) {
            return;
        }
    }
}

}  // namespace

Connection::Connection(const QString& path, Access access, Clock& clock, ErrorKind fileFaults)
    : path(path), clock(clock), fileFaults(fileFaults), patience(kReadersPatience) {
    try {
        database = std::make_unique<SQLite::Database>(QFileInfo(path).absoluteFilePath().toStdString(),
                                                      OpenFlags(access), 0, GatheringFileSystem());
    } catch (const SQLite::Exception& failure) {
        Fail(failure);
    }
    sqlite3* handle = database->getHandle();
    sqlite3_busy_handler(
        handle,
        [](void* self, int attempts) -> int {
            return static_cast<Connection*>(self)->WaitWhileBusy(attempts);
        },
        this);
    // Any container may once have come from outside, so none gets to run code of its own.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    // Otherwise a quoted name of a missing field would silently read as a text.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    RunScript(kSettings);
    if (access != Access::ReadOnly) {
        RunScript("PRAGMA journal_mode = DELETE");  // a write-ahead log does not work on a network share
    }
}

Connection::~Connection() = default;

void Connection::Run(const QString& sql, std::span<const Value> values, const RowReader& reader) {
    try {
        // The statement leaves the cache while it runs, so that the reader can run the same one again.
        auto statement = std::move(statements[sql]);
        if (!statement) {
            statement = std::make_unique<SQLite::Statement>(*database, sql.toStdString());
        }
        int position = 0;
        for (const Value& value : values) {
            Bind(*statement, ++position, value);
        }
        Step(*statement, reader);
        statement->reset();
        statement->clearBindings();
        statements[sql] = std::move(statement);
    } catch (const SQLite::Exception& failure) {
        Fail(failure, sql);
    }
}

void Connection::RunScript(const QString& sql) {
    try {
        database->exec(sql.toStdString());
    } catch (const SQLite::Exception& failure) {
        Fail(failure, sql);
    }
}

bool Connection::TryClaim(const char* sql, bool wait) {
    patience = wait ? kWritersPatience : 0ms;
    const auto restore = qScopeGuard([this] { patience = kReadersPatience; });
    try {
        database->exec(sql);
        return true;
    } catch (const SQLite::Exception& failure) {
        if ((failure.getErrorCode() & 0xFF) == SQLITE_BUSY) {
            return false;
        }
        Fail(failure, sql);
    }
}

bool Connection::IsSound() {
    try {
        SQLite::Statement check(*database, "PRAGMA main.integrity_check(1)");
        return check.executeStep() && check.getColumn(0).getString() == "ok";
    } catch (const SQLite::Exception& failure) {
        const int code = failure.getErrorCode() & 0xFF;
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
            return false;
        }
        Fail(failure);
    }
}

void Connection::Abandon() noexcept {
    if (InTransaction()) {
        database->tryExec("ROLLBACK");
    }
}

qint64 Connection::LastInsertedRow() const {
    return database->getLastInsertRowid();
}

qint64 Connection::ChangedRows() const {
    return sqlite3_total_changes64(database->getHandle());
}

// Through SQLite's own handle of the file: closing another would drop its locks.
quint32 Connection::CommitCount() {
    constexpr int kOffset = 24;
    sqlite3_file* file = nullptr;
    unsigned char count[4] = {};
    if (sqlite3_file_control(database->getHandle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr ||
        file->pMethods->xRead(file, count, sizeof count, kOffset) != SQLITE_OK) {
        throw Error(fileFaults, ErrorNumber::Database,
                    QString("The header of %1 could not be read.").arg(path), path);
    }
    return (quint32{count[0]} << 24) | (quint32{count[1]} << 16) | (quint32{count[2]} << 8) | count[3];
}

qint64 Connection::ReadTransactions() const {
    return zq::ReadTransactions(database->getHandle());
}

bool Connection::InTransaction() const {
    return sqlite3_get_autocommit(database->getHandle()) == 0;
}

void Connection::BackUpTo(const QString& target) {
    Connection copy(target, Access::Create, clock);
    // Colleagues cannot commit while the copy is made, and it is only a working file: do not wait for the
    // disk.
    copy.RunScript("PRAGMA synchronous = OFF");
    try {
        SQLite::Backup backup(*copy.database, *database);
        if (const int result = backup.executeStep(); result != SQLITE_DONE) {
            throw SQLite::Exception(sqlite3_errstr(result), result);
        }
    } catch (const SQLite::Exception& failure) {
        // A page that cannot be read is this file's fault; one that cannot be written, on a full disk say, is
        // the copy's, and told of it.
        (IsFaultOfReading(failure) ? *this : copy).Fail(failure);
    }
}

void Connection::Fail(const SQLite::Exception& failure, const QString& sql) const {
    const auto [kind, number] = FaultOf(failure, fileFaults);
    Error error(kind, number, QString("%1: %2").arg(path, failure.what()), path);
    error.table = TableOf(sql);
    throw error;
}

bool Connection::WaitWhileBusy(int attempts) {
    if (attempts * kBusyStep >= patience) {
        return false;
    }
    clock.Wait(kBusyStep);
    return true;
}

}  // namespace zq
