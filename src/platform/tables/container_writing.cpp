// The transactions, writes and locks of a Container.

#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>

#include <tuple>

#include "platform/os/error.h"
#include "platform/tables/connection.h"
#include "platform/tables/container.h"
#include "platform/tables/names.h"

namespace zq {
namespace {

using names::FindNamed;
using names::Quoted;

/// Unwinds an action to its outermost Transact, which reports it as a result.
struct LockRefused {};

/// A text index's fault over which SQLite gave up the whole transaction.
struct TextIndexesLost {
    Error fault;
};

/// Locked by whoever appends, so that a table lock keeps new rows out too.
constexpr RecNo kEndOfTable[] = {0};

}  // namespace

bool Container::RunTransaction(const std::function<bool()>& action) {
    if (!writing) {
        return Concluded([&] { return RunOutermost(action); });
    }
    if (!heldWrite || inHeldWrite) {
        return RunNested(action);
    }
    // Directly inside a held write, this is where a refused lock ends them all.
    inHeldWrite = true;
    const auto out = qScopeGuard([this] { inHeldWrite = false; });
    try {
        return RunNested(action);
    } catch (const LockRefused&) {
        EndOutermost();
        return false;
    }
}

bool Container::Concluded(const std::function<bool()>& outermost) {
    bool done = false;
    try {
        done = outermost();
    } catch (const TextIndexesLost& lost) {
        // The indexes are built anew at once, in a transaction of their own. The action is not run again,
        // since what it did outside the database would then happen twice: it is refused, as by a busy
        // database, and the user's next try goes through.
        try {
            std::ignore = RunOutermost([&] {
                RebuildTextIndexes();
                mendedTexts = lost.fault.Text();
                return true;
            });
        } catch (const TextIndexesLost& again) {
            throw again.fault;
        }
    }
    if (!done) {
        std::ignore = Told(std::nullopt);  // once the transaction is over, which a prompt must not hold up
    }
    return done;
}

bool Container::RunOutermost(const std::function<bool()>& action) {
    if (!BeginOutermost(waitsForWriters)) {
        return false;
    }
    const auto end = qScopeGuard([this] { EndOutermost(); });
    try {
        return action() && CommitOutermost();
    } catch (const LockRefused&) {
        return false;
    }
}

bool Container::BeginOutermost(bool wait) {
    // The structure is read inside the transaction, which spares a round trip of its own. Should it have
    // changed, the views are made anew outside one, so that a rollback does not take them with it.
    constexpr int kTries = 3;
    for (int tried = 1;; ++tried) {
        if (!connection->TryClaim("BEGIN IMMEDIATE", wait)) {
            return false;
        }
        if (StructureVersion() == knownStructure) {
            break;
        }
        connection->Abandon();
        if (tried == kTries) {
            return false;  // a colleague keeps changing it
        }
        LearnTables();
    }
    writing = true;
    changedRowsBefore = connection->ChangedRows();
    checkedOnce = locks ? locks->CheckOnce() : nullptr;
    return true;
}

bool Container::CommitOutermost() {
    IndexTexts();
    CountCommit();
    const bool committed = connection->TryClaim("COMMIT");
    textsToMerge = textsToMerge || (committed && wroteTexts);
    if (committed && mendedTexts && textIndexesMended) {
        textIndexesMended(*mendedTexts);
    }
    return committed;
}

void Container::EndOutermost() {
    connection->Abandon();
    claims.clear();
    pendingTexts.clear();
    structureChanged = false;
    rebuiltAt.reset();
    knownStep.reset();
    mendedTexts.reset();
    wroteTexts = false;
    writing = false;
    heldWrite = false;
    checkedOnce.reset();
}

Container::HeldWrite::HeldWrite(Container& container) {
    // Waiting for a colleague's write here would hold up what the caller shows; it can go its other way.
    if (!container.connection->InTransaction() && container.BeginOutermost(false)) {
        container.heldWrite = true;
        this->container = &container;
    }
}

bool Container::HeldWrite::IsHeld() const {
    return container != nullptr && container->heldWrite;
}

bool Container::HeldWrite::Commit() {
    if (!IsHeld()) {
        container = nullptr;
        return false;
    }
    Container* held = std::exchange(container, nullptr);
    return held->Concluded([held] {
        const auto end = qScopeGuard([held] { held->EndOutermost(); });
        return held->CommitOutermost();
    });
}

void Container::HeldWrite::Undo() {
    if (Container* held = std::exchange(container, nullptr); held != nullptr && held->heldWrite) {
        held->EndOutermost();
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
        throw Error(ErrorKind::Program, ErrorNumber::Internal, "A write was attempted outside a transaction.",
                    path);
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
    const RecNo row = connection->LastInsertedRow();
    for (const TextIndex& index : target.textIndexes) {
        NoteText(target, index, row, true);
    }
    return row;
}

void Container::NoteText(const Table& table, const TextIndex& index, RecNo row, bool isNew) {
    PendingTexts& pending = pendingTexts[index.name];
    pending.table = table.name;
    pending.fields = index.fields;
    if (pending.rows.contains(row)) {
        return;  // it holds what the row had before the transaction
    }
    std::optional<std::vector<Value>> held;
    if (!isNew) {
        QStringList fields;
        for (const QString& field : index.fields) {
            fields << Quoted(field);
        }
        const Value recno = row;
        connection->Run(
            "SELECT " + fields.join(", ") + " FROM main." + Quoted(table.name) + " WHERE rowid = ?",
            {&recno, 1}, [&](std::span<const Value> values) {
                held.emplace(values.begin(), values.end());
                return false;
            });
    }
    pending.rows.emplace(row, std::move(held));
}

// A row written back with the texts that the index holds of it needs nothing from the index: an answer of
// ZEMB that copies its fields over a version's, or a save of other fields, would otherwise index the text
// anew.
void Container::DropUnchangedTexts(PendingTexts& pending, const QString& fieldList) {
    QJsonArray rows;
    for (const auto& [row, held] : pending.rows) {
        if (held) {
            rows.append(row);
        }
    }
    if (rows.isEmpty()) {
        return;
    }
    const Value list = QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
    connection->Run("SELECT rowid, " + fieldList + " FROM main." + Quoted(pending.table) +
                        " WHERE rowid IN (SELECT value FROM json_each(?))",
                    {&list, 1}, [&](std::span<const Value> now) {
                        const auto row = pending.rows.find(now[0].ToInt64());
                        if (row != pending.rows.end() && row->second &&
                            std::ranges::equal(*row->second, now.subspan(1))) {
                            pending.rows.erase(row);
                        }
                        return true;
                    });
}

// An index holds nothing that its table does not, so a fault of its own, such as being told to take out texts
// that it never held, is mended by building it anew: the user's write goes through. A fault of the table
// itself fails the rebuild as well, and so the write. Some faults of an index make SQLite give up the whole
// transaction; then the rebuild comes at once after it, and the write is refused.
void Container::IndexTexts() {
    try {
        WriteTexts();
    } catch (const Error& error) {
        // Whatever its kind: only a damaged index is mended here, and every other fault goes on.
        if (error.number != ErrorNumber::TableDamaged) {
            throw;
        }
        if (!connection->InTransaction()) {
            throw TextIndexesLost{error};
        }
        RebuildTextIndexes();
        mendedTexts = error.Text();
    }
    pendingTexts.clear();
}

// The index keeps none of the texts itself, so it is told what it held of each row to take out, and reads the
// rows as they are now.
void Container::WriteTexts() {
    constexpr size_t kRowsAtOnce = 500;
    for (auto& [name, pending] : pendingTexts) {
        QStringList fields;
        for (const QString& field : pending.fields) {
            fields << Quoted(field);
        }
        const QString list = fields.join(", ");
        DropUnchangedTexts(pending, list);
        wroteTexts = wroteTexts || !pending.rows.empty();
        const QString slots = QString(", ?").repeated(fields.size() + 1);
        auto row = pending.rows.begin();
        while (row != pending.rows.end()) {
            QStringList removals;
            QJsonArray entries;
            std::vector<Value> values(1);  // the rows entered, and then what the removals take out
            for (size_t taken = 0; taken < kRowsAtOnce && row != pending.rows.end(); ++taken, ++row) {
                entries.append(row->first);
                if (row->second) {
                    removals << "('delete'" + slots + ")";
                    values.emplace_back(row->first);
                    values.insert(values.end(), row->second->begin(), row->second->end());
                }
            }
            values.front() = QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact));
            // The index writes a part of its own wherever a row comes before one that it has just taken, so
            // each row's removal comes just before its entry, in the order of the rows: the removals of all
            // rows before their entries would make two parts of every change of several rows.
            const QString entered = "SELECT NULL AS zq_command, rowid AS zq_row, " + list + " FROM main." +
                                    Quoted(pending.table) +
                                    " WHERE rowid IN (SELECT value FROM json_each(?))";
            connection->Run(
                "INSERT INTO main." + Quoted(name) + " (" + Quoted(name) + ", rowid, " + list +
                    ") SELECT * FROM (" + entered +
                    (removals.isEmpty() ? QString() : " UNION ALL VALUES " + removals.join(", ")) +
                    ") ORDER BY zq_row, zq_command IS NULL",
                values);
        }
    }
}

int Container::Update(const QString& table, const Where& where, const Record& fields) {
    const Table& target = TableNamed(table);
    QStringList assignments;
    std::vector<Value> values;
    std::vector<const TextIndex*> changedTexts;
    for (const auto& [name, value] : fields) {
        const Column* column = FindNamed(target.columns, name);
        if (column == nullptr) {
            throw Error(ErrorKind::Program, ErrorNumber::Database,
                        QString("%1 has no field %2.").arg(table, name), table);
        }
        assignments << Quoted(column->name) + " = ?";
        values.push_back(value);
        for (const TextIndex& index : target.textIndexes) {
            if (index.fields.contains(column->name) && std::ranges::count(changedTexts, &index) == 0) {
                changedTexts.push_back(&index);
            }
        }
    }
    if (assignments.isEmpty()) {
        return Count(table, where);
    }
    return ChangeRows(target, where, "UPDATE main." + Quoted(target.name) + " SET " + assignments.join(", "),
                      values, changedTexts);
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
                          std::span<const Value> values, const std::vector<const TextIndex*>& changedTexts) {
    const std::vector<RecNo> rows = RecNos(table.name, where);
    Claim(locks ? locks->LockForWriting(table.name, rows) : Lock());
    const QString sql = change + " WHERE rowid = ?";
    std::vector<Value> bound(values.begin(), values.end());
    Value& recno = bound.emplace_back();
    for (const RecNo row : rows) {
        recno = row;
        for (const TextIndex* index : changedTexts) {
            NoteText(table, *index, row, false);
        }
        connection->Run(sql, bound);
    }
    return static_cast<int>(rows.size());
}

// No row changes, and the transaction keeps every other writer out meanwhile, so a colleague's locks on rows
// are no reason to wait.
void Container::RebuildTextIndexes() {
    RequireTransaction();
    // Should this transaction already have written its first page, the count read is one too high and the
    // indexes are taken to be out of step: a needless rebuild, never a search that misses a row.
    rebuiltAt = connection->CommitCount();
    for (const Table& table : tables) {
        for (const TextIndex& index : table.textIndexes) {
            const QString name = Quoted(index.name);
            connection->Run("INSERT INTO main." + name + " (" + name + ") VALUES ('rebuild')");
            pendingTexts.erase(index.name);
        }
    }
    // The settings come after the rebuild, which alone reads nothing of what a damaged index holds. A rebuild
    // writes a part for each portion of the texts that it holds in memory; one part serves every search best.
    LetTextIndexesMergeWhenAsked();
    for (const Table& table : tables) {
        for (const TextIndex& index : table.textIndexes) {
            const QString name = Quoted(index.name);
            connection->Run("INSERT INTO main." + name + " (" + name + ") VALUES ('optimize')");
        }
    }
}

// Equal, the two counts are about to rise together. A change that this misses leaves the indexes out of step:
// a needless rebuild, never a search that misses a row.
void Container::CountCommit() {
    const bool hasTextIndexes =
        std::ranges::any_of(tables, [](const Table& table) { return !table.textIndexes.empty(); });
    std::optional<quint32> count;
    if (rebuiltAt) {
        count = *rebuiltAt + 1 + kTextIndexesInStep;
    } else if (structureChanged || connection->ChangedRows() != changedRowsBefore) {
        count = UserVersion() + 1;
    }
    if (hasTextIndexes && count) {
        connection->RunScript(QString("PRAGMA main.user_version = %1").arg(static_cast<qint32>(*count)));
    }
}

void Container::Empty(const QString& table) {
    Claim(LockTable(table));
    const Table& target = TableNamed(table);
    connection->Run("DELETE FROM main." + Quoted(target.name));
    for (const TextIndex& index : target.textIndexes) {
        const QString name = Quoted(index.name);
        connection->Run("INSERT INTO main." + name + " (" + name + ") VALUES ('delete-all')");
        pendingTexts.erase(index.name);
    }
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

std::optional<Lock> Container::TryLockRow(const QString& table, RecNo row) {
    return locks ? locks->TryLockRows(table, {&row, 1}) : Lock();
}

std::optional<Lock> Container::LockRows(const QString& table, std::span<const RecNo> rows) {
    return Told(locks ? locks->LockRows(table, rows) : Lock());
}

HeldRows Container::LockFreeRows(const QString& table, std::span<const RecNo> rows) {
    HeldRows held;
    const auto checkedOnce = locks ? locks->CheckOnce() : nullptr;
    for (const RecNo row : rows) {
        if (const auto lock = locks ? locks->LockRows(table, {&row, 1}) : Lock()) {
            held.rows.push_back(row);
            held.locks.push_back(*lock);
        }
    }
    if (held.rows.size() < rows.size()) {
        std::ignore = Told(std::nullopt);
    }
    return held;
}

bool Container::AreFree(const QString& table, const Where& rows) {
    return !locks || Told(locks->AreFree(table, [&] { return RecNos(table, rows); }) ? std::optional(Lock())
                                                                                     : std::nullopt);
}

std::optional<Lock> Container::LockTable(const QString& table) {
    return Told(locks ? locks->LockTable(table) : Lock());
}

std::optional<Lock> Container::LockExclusive() {
    return Told(locks ? locks->LockExclusive() : Lock());
}

// Inside a transaction, the user is told when it is over.
std::optional<Lock> Container::Told(std::optional<Lock> lock) {
    if (lock || !locks || !locks->IsLost()) {
        return lock;
    }
    // No change can be saved now, so the transaction ends here, as at a refused write: whatever its action
    // would make of a refused lock, such as blaming a colleague, is not so. A lock asked for in a held write
    // outside its Transact has nothing to unwind to: the held write is undone at once, and the loss told.
    if (writing && (!heldWrite || inHeldWrite)) {
        throw LockRefused();
    }
    if (writing) {
        EndOutermost();
    }
    if (tellsLoss && lockFileLost) {
        lockFileLost();
    }
    return lock;
}

}  // namespace zq
