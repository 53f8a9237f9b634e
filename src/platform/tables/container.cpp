#include "platform/tables/container.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

#include "platform/os/error.h"
#include "platform/tables/connection.h"

namespace zq {
namespace {

/// Unwinds an action to its outermost Transact, which reports it as a result.
struct LockRefused {};

constexpr auto kDeletionMark = "deleted";
/// Locked by whoever appends, so that a table lock keeps new rows out too.
constexpr RecNo kEndOfTable[] = {0};

bool SameName(const QString& one, const QString& other) {
    return one.compare(other, Qt::CaseInsensitive) == 0;
}

// Tables and fields with any other name can only come from outside, and are treated as absent.
bool IsPlainName(const QString& name) {
    static const QRegularExpression plain(R"(\A[A-Za-z][A-Za-z0-9_]*\z)");
    return plain.match(name).hasMatch();
}

bool IsPlainType(const QString& type) {
    static const QRegularExpression plain(R"(\A[A-Za-z]*(\(\d+\))?\z)");
    return plain.match(type).hasMatch();
}

QString Quoted(QString name) {
    return '"' + name.replace('"', "\"\"") + '"';
}

auto FindNamed(const auto& things, const QString& name) {
    const auto found =
        std::ranges::find_if(things, [&](const auto& thing) { return SameName(thing.name, name); });
    return found != things.end() ? &*found : nullptr;
}

void RemoveWithJournal(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + "-journal");
}

}  // namespace

Container Container::Open(const QString& path, Clock& clock) {
    if (!QFile::exists(path)) {
        throw Error(ErrorNumber::FileMissing, QString("%1 does not exist.").arg(path), path);
    }
    auto locks = std::make_shared<LockFile>(path, clock);
    const auto presence = locks->Enter();
    if (!presence) {
        throw Error(ErrorNumber::DatabaseBusy, QString("%1 is in exclusive use.").arg(path), path);
    }
    return {path, std::make_unique<Connection>(path, Connection::Access::ReadWrite, clock), locks, *presence};
}

Container Container::OpenPackage(const QString& path, Clock& clock) {
    return {path, std::make_unique<Connection>(path, Connection::Access::ReadOnly, clock)};
}

Container Container::Create(const QString& path, Clock& clock, const QString& schema) {
    RemoveWithJournal(path);
    auto connection = std::make_unique<Connection>(path, Connection::Access::Create, clock);
    // Setting the version writes the header, without which an empty container would be an empty file.
    connection->RunScript("BEGIN; PRAGMA user_version = 1;" + schema + "\n;COMMIT");
    return {path, std::move(connection)};
}

Container::Container(QString path, std::unique_ptr<Connection> connection, std::shared_ptr<LockFile> locks,
                     Lock presence)
    : path(std::move(path)),
      locks(std::move(locks)),
      presence(std::move(presence)),
      connection(std::move(connection)) {
    LearnTables();
}

Container::Container(Container&&) noexcept = default;
Container& Container::operator=(Container&&) noexcept = default;
Container::~Container() = default;

void Container::Scan(const QString& table, const QStringList& fields, const Where& where,
                     const Reader& reader) {
    QString sql = "SELECT recno";
    for (const QString& field : fields) {
        sql += ", " + Quoted(field);
    }
    connection->Run(sql + " FROM " + Quoted(TableNamed(table).name) + where.Sql(), where.Values(), reader);
}

void Container::ForEachRecord(const QString& table, const Where& where,
                              const std::function<void(const Record&)>& visit) {
    QStringList names;
    for (const Column& column : TableNamed(table).columns) {
        names << column.name;
    }
    Scan(table, names, where, [&](std::span<const Value> values) {
        std::vector<Record::Field> fields;
        for (const QString& name : std::as_const(names)) {
            fields.push_back({name, values[fields.size() + 1]});
        }
        visit(Record(std::move(fields)));
        return true;
    });
}

Value Container::Get(const QString& table, const QString& field, const Where& where) {
    Value value;
    Scan(table, {field}, where, [&](std::span<const Value> values) {
        value = values[1];
        return false;
    });
    return value;
}

std::vector<RecNo> Container::RecNos(const QString& table, const Where& where) {
    std::vector<RecNo> rows;
    Scan(table, {}, where, [&](std::span<const Value> values) {
        rows.push_back(values[0].ToInt64());
        return true;
    });
    return rows;
}

int Container::Count(const QString& table, const Where& where) {
    return static_cast<int>(RecNos(table, where).size());
}

bool Container::Exists(const QString& table, const Where& where) {
    return !Get(table, "recno", where).IsNull();
}

int Container::Max(const QString& table, const QString& field, const Where& where) {
    const QString sql =
        "SELECT max(" + Quoted(field) + ") FROM " + Quoted(TableNamed(table).name) + where.Sql();
    return Query(qUtf8Printable(sql), where.Values()).at(0).at(0).ToInt();
}

std::vector<std::vector<Value>> Container::Query(const char* sql, const std::vector<Value>& values) {
    std::vector<std::vector<Value>> rows;
    connection->Run(sql, values, [&](std::span<const Value> row) {
        rows.emplace_back(row.begin(), row.end());
        return true;
    });
    return rows;
}

void Container::ReadConsistently(const std::function<void()>& reads) {
    if (connection->InTransaction()) {
        reads();
        return;
    }
    connection->RunScript("BEGIN");
    const auto end = qScopeGuard([this] { connection->Abandon(); });
    reads();
    connection->RunScript("COMMIT");
}

bool Container::RunTransaction(const std::function<bool()>& action) {
    if (writing) {
        return RunNested(action);
    }
    LearnTables();  // beforehand, so that a rollback does not take the views with it
    if (!connection->TryClaim("BEGIN IMMEDIATE")) {
        return false;
    }
    writing = true;
    const auto end = qScopeGuard([this] {
        connection->Abandon();
        claims.clear();
        writing = false;
    });
    try {
        return action() && connection->TryClaim("COMMIT");
    } catch (const LockRefused&) {
        return false;
    }
}

bool Container::RunNested(const std::function<bool()>& action) {
    connection->Run("SAVEPOINT nested");
    const auto undo = [this] { connection->RunScript("ROLLBACK TO nested; RELEASE nested"); };
    bool done = false;
    try {
        done = action();
    } catch (const Error&) {
        if (connection->InTransaction()) {
            undo();
        }
        throw;
    }
    if (done) {
        connection->Run("RELEASE nested");
    } else {
        undo();
    }
    return done;
}

void Container::RequireTransaction() const {
    // SQLite ends a transaction by itself on some faults; what follows must not be stored piecemeal.
    if (!writing || !connection->InTransaction()) {
        throw Error(ErrorNumber::Internal, "A write was attempted outside a transaction.", path);
    }
}

// Held until the commit: a colleague who locked the row before that would read what is about to be replaced.
void Container::Claim(std::optional<Lock> lock) {
    RequireTransaction();
    if (!lock) {
        throw LockRefused();
    }
    claims.push_back(std::move(*lock));
}

RecNo Container::Insert(const QString& table, const Record& fields) {
    const Table& target = TableNamed(table);
    Claim(LockRows(table, kEndOfTable));
    QString names = "rowid";
    std::vector<Value> values;
    for (const auto& [name, value] : fields) {
        if (const Column* column = FindNamed(target.columns, name)) {
            names += ", " + Quoted(column->name);
            values.push_back(value);
        }
    }
    connection->Run("INSERT INTO main." + Quoted(target.name) + " (" + names + ") VALUES (NULL" +
                        QString(", ?").repeated(std::ssize(values)) + ")",
                    values);
    return connection->LastInsertedRow();
}

int Container::Update(const QString& table, const Where& where, const Record& fields) {
    const Table& target = TableNamed(table);
    QStringList assignments;
    std::vector<Value> values;
    for (const auto& [name, value] : fields) {
        const Column* column = FindNamed(target.columns, name);
        if (column == nullptr) {
            throw Error(ErrorNumber::Database, QString("%1 has no field %2.").arg(table, name), table);
        }
        assignments << Quoted(column->name) + " = ?";
        values.push_back(value);
    }
    if (assignments.isEmpty()) {
        return Count(table, where);
    }
    return ChangeRows(target, where, "UPDATE main." + Quoted(target.name) + " SET " + assignments.join(", "),
                      std::move(values));
}

int Container::Delete(const QString& table, const Where& where) {
    const Table& target = TableNamed(table);
    const QString name = "main." + Quoted(target.name);
    return ChangeRows(
        target, where,
        target.marksDeletions ? "UPDATE " + name + " SET " + kDeletionMark + " = 1" : "DELETE FROM " + name,
        {});
}

int Container::ChangeRows(const Table& table, const Where& where, const QString& change,
                          std::vector<Value> values) {
    const std::vector<RecNo> rows = RecNos(table.name, where);
    Claim(locks ? locks->LockForWriting(table.name, rows) : Lock());
    const QString sql = change + " WHERE rowid = ?";
    values.emplace_back();
    for (const RecNo row : rows) {
        values.back() = row;
        connection->Run(sql, values);
    }
    return static_cast<int>(rows.size());
}

void Container::Empty(const QString& table) {
    Claim(LockTable(table));
    connection->Run("DELETE FROM main." + Quoted(TableNamed(table).name));
}

Record Container::Fitting(const QString& table, const Record& fields) {
    const Table& target = TableNamed(table);
    Record fitting;
    for (const auto& [name, value] : fields) {
        if (const Column* column = FindNamed(target.columns, name)) {
            fitting.Set(column->name, value);
        }
    }
    return fitting;
}

std::optional<Lock> Container::LockRow(const QString& table, RecNo row) {
    return LockRows(table, {&row, 1});
}

std::optional<Lock> Container::LockRows(const QString& table, std::span<const RecNo> rows) {
    return locks ? locks->LockRows(table, rows) : Lock();
}

std::optional<Lock> Container::LockTable(const QString& table) {
    return locks ? locks->LockTable(table) : Lock();
}

std::optional<Lock> Container::LockExclusive() {
    return locks ? locks->LockExclusive() : Lock();
}

QStringList Container::Tables() {
    LearnTables();
    QStringList names;
    for (const Table& table : tables) {
        if (!SameName(table.name, kCatalogue)) {
            names << table.name;
        }
    }
    return names;
}

bool Container::HasTable(const QString& table) {
    LearnTables();
    return FindNamed(tables, table) != nullptr;
}

std::vector<Column> Container::Columns(const QString& table) {
    return HasTable(table) ? TableNamed(table).columns : std::vector<Column>();
}

std::optional<Column> Container::FindColumn(const QString& table, const QString& name) {
    const std::vector<Column> columns = Columns(table);
    const Column* column = FindNamed(columns, name);
    return column != nullptr ? std::optional(*column) : std::nullopt;
}

void Container::ChangeStructure(const QString& table, const QString& statements) {
    Claim(LockTable(table));
    ForgetTables();
    connection->RunScript(statements);
    LearnTables();
}

void Container::CreateTable(const QString& table, const std::vector<Column>& columns) {
    QStringList definitions;
    for (const Column& column : columns) {
        definitions << Quoted(column.name) + ' ' + (IsPlainType(column.type) ? column.type : QString());
    }
    ChangeStructure(table, "CREATE TABLE main." + Quoted(table) + " (" + definitions.join(", ") + ")");
}

QString Container::Comment() {
    return HasTable(kCatalogue) ? Get(kCatalogue, "property", Where("objectid = 1")).ToText() : QString();
}

void Container::SetComment(const QString& comment) {
    Update(kCatalogue, Where("objectid = 1"), {{"property", comment}});
}

bool Container::IsSound() {
    try {
        return Query("PRAGMA main.integrity_check(1)").at(0).at(0).ToText() == "ok";
    } catch (const Error& error) {
        if (error.number == ErrorNumber::DatabaseBusy) {
            throw;
        }
        return false;
    }
}

void Container::Snapshot(const QString& target) {
    RemoveWithJournal(target);
    auto discard = qScopeGuard([&] { RemoveWithJournal(target); });
    connection->BackUpTo(target);
    discard.dismiss();
}

// Each table is shadowed by a temporary view of its name. SQL finds the view first, which is how deleted rows
// stay hidden from every query, and why no query can write.
void Container::LearnTables() {
    const qint64 structure = Query("PRAGMA main.schema_version").at(0).at(0).ToInt64();
    if (structure == knownStructure) {
        return;
    }
    ForgetTables();
    for (const auto& row :
         Query("SELECT name FROM main.sqlite_master WHERE type = 'table' AND rootpage > 0")) {
        if (const QString name = row[0].ToText(); IsPlainName(name) && !name.startsWith("sqlite_")) {
            const Table& table = tables.emplace_back(ReadTable(name));
            connection->RunScript(
                QString("CREATE TEMP VIEW %1 AS SELECT rowid AS recno, * FROM main.%1 WHERE %2")
                    .arg(Quoted(name), table.marksDeletions ? QString("NOT ") + kDeletionMark : "TRUE"));
        }
    }
    knownStructure = structure;
}

void Container::ForgetTables() {
    for (const auto& view : Query("SELECT name FROM temp.sqlite_master WHERE type = 'view'")) {
        connection->RunScript("DROP VIEW temp." + Quoted(view[0].ToText()));
    }
    tables.clear();
    knownStructure = -1;
}

Container::Table Container::ReadTable(const QString& name) {
    Table table{name};
    for (const auto& row : Query("SELECT name, type FROM pragma_table_info(?, 'main')", {name})) {
        const Column column{row[0].ToText(), row[1].ToText()};
        if (SameName(column.name, kDeletionMark)) {
            table.marksDeletions = true;
        } else if (IsPlainName(column.name)) {
            table.columns.push_back(column);
        }
    }
    return table;
}

const Container::Table& Container::TableNamed(const QString& name) {
    if (FindNamed(tables, name) == nullptr && !HasTable(name)) {
        throw Error(ErrorNumber::FileMissing, QString("%1 has no table %2.").arg(path, name), name);
    }
    return *FindNamed(tables, name);
}

void CopyRows(Container& source, const QString& sourceTable, const Where& where, Container& target,
              const QString& targetTable) {
    source.ReadConsistently([&] {
        for (const RecNo recno : source.RecNos(sourceTable, where)) {
            // The read ends before the write begins, so a large attachment is in memory twice, not three
            // times.
            Record row;
            source.ForEachRecord(sourceTable, AtRow(recno), [&](const Record& read) { row = read; });
            target.Insert(targetTable, row);
        }
    });
}

void CopyTable(Container& source, const QString& sourceTable, const Where& where, Container& target,
               const QString& targetTable) {
    if (!source.HasTable(sourceTable)) {
        throw Error(ErrorNumber::FileMissing, QString("%1 has no table %2.").arg(source.Path(), sourceTable),
                    sourceTable);
    }
    target.CreateTable(targetTable, source.Columns(sourceTable));
    CopyRows(source, sourceTable, where, target, targetTable);
}

}  // namespace zq
