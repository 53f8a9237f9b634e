#pragma once

#include <QScopeGuard>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "platform/os/error.h"
#include "platform/tables/lock_file.h"
#include "platform/tables/row.h"
#include "platform/tables/where.h"

namespace zq {

class Connection;

/// A field of a table, with its type as the schema spells it: "INTEGER", "DATE", "TEXT(10)".
struct Column {
    QString name;
    QString type;
    bool operator==(const Column&) const = default;
};

/// Rows that this desktop holds until their locks go.
struct HeldRows {
    std::vector<RecNo> rows;
    std::vector<Lock> locks;
};

/// A database: one SQLite file of tables, possibly open on several desktops at once.
///
/// Reading never shows a row that is marked deleted, not even in hand-written SQL, and every table has the
/// extra field `recno`. Writing happens only inside Transact. A typed row names its table in `kTable`.
/// Faults (a damaged file, a full disk) throw Error.
class Container {
public:
    /// The table of the container's own objects; the `property` of the first is the container's comment.
    static constexpr auto kCatalogue = "DBC_CATALOGUE";
    /// The parts of one level that a text index gathers before the commit that adds one more merges them
    /// all. Between merges a search looks up every part, so this bounds its cost; merges at the program's
    /// idle moments keep the count far below it.
    static constexpr int kMostTextParts = 64;

    /// Opens a container that desktops share. Throws DatabaseBusy while one of them has it to itself, and
    /// StructureMissing for a file that is empty.
    [[nodiscard]] static Container Open(const QString& path, Clock& clock);
    /// Opens a container from outside: read-only, and without a lock file.
    [[nodiscard]] static Container OpenPackage(const QString& path, Clock& clock);
    /// Makes a container, in place of any file of that name, for this desktop alone to fill.
    [[nodiscard]] static Container Create(const QString& path, Clock& clock, const QString& schema = {});
    /// Makes one, fills it in one transaction and closes it.
    static void Build(const QString& path, Clock& clock, const std::function<void(Container&)>& fill);

    Container(Container&&) noexcept;
    Container& operator=(Container&&) noexcept;
    ~Container();

    [[nodiscard]] const QString& Path() const { return path; }
    /// What a missing or damaged file is: the database's own fault for a shared container, and for any other
    /// one a fault of a file from outside.
    [[nodiscard]] ErrorKind FaultKind() const;

    // Reading

    template <class Fields>
    [[nodiscard]] std::vector<Fields> Select(const Where& where = {}, const QString& table = Fields::kTable) {
        std::vector<Fields> rows;
        ForEach<Fields>(
            where, [&](Fields&& row) { rows.push_back(std::move(row)); }, table);
        return rows;
    }

    template <class Fields>
    [[nodiscard]] std::optional<Fields> First(const Where& where = {},
                                              const QString& table = Fields::kTable) {
        std::optional<Fields> row;
        Scan(table, Fields::FieldNames(), where, [&](std::span<const Value> values) {
            row = RowOf<Fields>(values, table);
            return false;
        });
        return row;
    }

    /// Hands over the rows one at a time. `visit` holds up every writer, so it must not wait for the user.
    template <class Fields, class Visitor>
    void ForEach(const Where& where, Visitor visit, const QString& table = Fields::kTable) {
        Scan(table, Fields::FieldNames(), where, [&](std::span<const Value> values) {
            visit(RowOf<Fields>(values, table));
            return true;
        });
    }

    /// The same with every field that the table has, values as stored.
    void ForEachRecord(const QString& table, const Where& where,
                       const std::function<void(const Record&)>& visit);
    /// One field of the first row; null without a row.
    [[nodiscard]] Value Get(const QString& table, const QString& field, const Where& where);
    [[nodiscard]] std::vector<RecNo> RecNos(const QString& table, const Where& where = {});
    [[nodiscard]] int Count(const QString& table, const Where& where = {});
    [[nodiscard]] bool Exists(const QString& table, const Where& where);
    /// The largest value of a whole-number field; 0 without a row.
    [[nodiscard]] int Max(const QString& table, const QString& field, const Where& where = {});
    /// The rows that may hold `text` in one of the fields, as the table's text indexes find them: a superset
    /// of those that hold it without regard to case, to be tested one by one. Nothing when they cannot say:
    /// no index holds one of the fields, or the text is shorter than three letters or has other letters than
    /// those of plain ASCII, whose case an index might fold otherwise. The indexes are read here, so that a
    /// fault of theirs is thrown before the caller has read a row of what they found.
    ///
    /// A text index is a trigram index of the database's full-text kind over fields of a table, whose texts
    /// it does not store again. The container keeps it in step with every write of the table.
    [[nodiscard]] std::optional<Where> TextCandidates(const QString& table, const QStringList& fields,
                                                      const QString& text);
    /// Whether the text indexes hold what their tables do. The file's header counts the commits of every
    /// program, and each of ours that changes the file counts itself again in the header's user version,
    /// which stands a fixed distance above that count while they are in step. A program that does not keep
    /// the indexes, such as an earlier release on a colleague's desktop, raises only the first, after which
    /// the two stay apart until the indexes are built anew; a database that another tool made has a user
    /// version of its own, usually 0, whatever its count. Meanwhile TextCandidates says nothing, so that a
    /// search tests every row.
    [[nodiscard]] bool TextIndexesInStep();
    /// A hand-written SELECT, for joins and groups: the values of each result row.
    [[nodiscard]] std::vector<std::vector<Value>> Query(const char* sql,
                                                        const std::vector<Value>& values = {});
    /// Runs several reads against one state of the container.
    void ReadConsistently(const std::function<void()>& reads);
    /// A read against one state of the container that spans steps no single function holds, such as a
    /// window's construction and its first reads. Inside another transaction it adds nothing. It ends at
    /// End() or when it goes, and nothing may write or wait for the user while it lasts.
    class HeldRead {
    public:
        explicit HeldRead(Container& container);
        HeldRead(HeldRead&& other) noexcept : container(std::exchange(other.container, nullptr)) {}
        HeldRead& operator=(HeldRead&&) = delete;
        ~HeldRead();
        void End();

    private:
        Container* container = nullptr;
    };
    /// A write transaction that spans steps no single function holds, such as a window's construction, its
    /// reads and the write that its opening makes, so that what is written follows from what was read with
    /// no colleague's commit between. Its writes go through Transact, which nests in it, and its locks are
    /// only tried (TryLockRow); a write refused by a lock undoes it whole, and is told by nobody, so that the
    /// caller can say why, or try another way, once it is over. A lock that waits, asked for outside its
    /// Transact, undoes it too where the lock file is lost, and the loss is told as ever. It commits at
    /// Commit() and is undone without; nothing may wait for the user while it lasts. It holds nothing inside
    /// another transaction or while a colleague writes, for which it does not wait.
    class HeldWrite {
    public:
        explicit HeldWrite(Container& container);
        HeldWrite(HeldWrite&& other) noexcept : container(std::exchange(other.container, nullptr)) {}
        HeldWrite& operator=(HeldWrite&&) = delete;
        ~HeldWrite() { Undo(); }
        /// Whether it is still open: not yet committed, undone, or ended by a refused write.
        [[nodiscard]] bool IsHeld() const;
        /// Whether what was written took effect.
        [[nodiscard]] bool Commit();
        void Undo();

    private:
        Container* container = nullptr;
    };
    /// Changes whenever another program commits to the file. Read in two transactions, it tells whether what
    /// the first read may have changed before the second.
    [[nodiscard]] qint64 DataVersion();
    /// How many read transactions this desktop has made since it opened the container: each takes a lock of
    /// the file and gives it up, and tests whether a colleague has changed it, round trips on a share. Writes
    /// are not among them.
    [[nodiscard]] qint64 ReadTransactions() const;

    // Writing

    /// Runs `action` as one transaction, and says whether it took effect. Nothing changes when the action
    /// returns false or throws, when it writes to a row that another desktop has locked (the action ends at
    /// that write), or when the container stays busy. Transactions nest; a refused lock ends them all.
    template <class Action>
    [[nodiscard]] bool Transact(Action action) {
        return RunTransaction([&] {
            if constexpr (std::is_void_v<decltype(action())>) {
                action();
                return true;
            } else {
                return static_cast<bool>(action());
            }
        });
    }

    /// The same, but a lost lock file that refuses it is told to nobody: for a write that is only a
    /// convenience beside what the user asked for, whose own outcome is what the user is told. The loss is
    /// told at the next refusal of a change of the user's.
    template <class Action>
    [[nodiscard]] bool TransactUntold(Action action) {
        const bool tells = tellsLoss;
        tellsLoss = false;
        const auto restore = qScopeGuard([&] { tellsLoss = tells; });
        return Transact(std::move(action));
    }

    /// Appends a row. Fields that the table lacks are dropped; those not given stay empty.
    RecNo Insert(const QString& table, const Record& fields);
    template <std::derived_from<Row> Fields>
    RecNo Insert(const Fields& row) {
        return Insert(Fields::kTable, ToRecord(row));
    }

    /// Sets fields of the matching rows and returns their number. A field that the table lacks is a fault.
    int Update(const QString& table, const Where& where, const Record& fields);
    /// Writes every field of a row back to where it was read from.
    template <std::derived_from<Row> Fields>
    void Save(const Fields& row) {
        Update(Fields::kTable, AtRow(row.recno), ToRecord(row));
    }

    /// Builds every text index afresh from its table, as one part, and lets it merge parts only when asked: a
    /// database from outside, or a program that does not keep them, may have filled its tables without them.
    /// They are in step once the transaction commits.
    void RebuildTextIndexes();
    /// Whether every text index merges its parts only when asked (MergeTextIndexes), or once a level of them
    /// holds kMostTextParts. Each commit that writes to an index adds a part to it, which every search then
    /// looks up; merged at a commit, the parts would cost that commit hundreds of pages now and then.
    [[nodiscard]] bool TextIndexesMergeWhenAsked();
    /// Makes every text index merge its parts so. It is a write.
    void LetTextIndexesMergeWhenAsked();
    /// Merges some pages of one text index's parts, in a transaction of its own, for a moment in which nobody
    /// waits; says whether it merged any, and so whether there may be more. Nothing happens while a colleague
    /// writes.
    [[nodiscard]] bool MergeTextIndexes();
    /// Whether a commit may have added parts to a text index since MergeTextIndexes last found none to merge.
    [[nodiscard]] bool MayHaveTextsToMerge() const { return textsToMerge; }
    /// Marks the matching rows deleted and returns their number.
    int Delete(const QString& table, const Where& where);
    /// Removes every row of a table for good. Needs the whole table.
    void Empty(const QString& table);
    /// Those of the fields that the table has.
    [[nodiscard]] Record Fitting(const QString& table, const Record& fields);

    // Locks, each retried for two seconds. A desktop is never in its own way.

    [[nodiscard]] std::optional<Lock> LockRow(const QString& table, RecNo row);
    /// The same, tried once: for a row that a transaction is to find free, as it may not wait.
    [[nodiscard]] std::optional<Lock> TryLockRow(const QString& table, RecNo row);
    /// All of the rows or none.
    [[nodiscard]] std::optional<Lock> LockRows(const QString& table, std::span<const RecNo> rows);
    /// Those of the rows that no other desktop holds. Call it before the transaction, inside which the wait
    /// for a colleague's row would hold up every other writer.
    [[nodiscard]] HeldRows LockFreeRows(const QString& table, std::span<const RecNo> rows);
    /// Whether no other desktop holds any of the rows, retried for two seconds, for rows that an action must
    /// find unused but does not change: nothing is held. The rows are read only when another desktop holds
    /// some row of the table.
    [[nodiscard]] bool AreFree(const QString& table, const Where& rows);
    /// Exclusive use of a table; refused while another desktop holds any row of it.
    [[nodiscard]] std::optional<Lock> LockTable(const QString& table);
    /// Exclusive use of the container; refused while another desktop has it open.
    [[nodiscard]] std::optional<Lock> LockExclusive();
    /// Is called whenever a lock or a whole action was refused because the lock file was removed or replaced
    /// since the container was opened. Every change is refused from then on, for this desktop's locks no
    /// longer keep its colleagues out, until the container is opened again: a lock refused for it inside a
    /// transaction ends the whole action there, as a refused write does, whatever the action would have made
    /// of a refused lock.
    void WhenLockFileIsLost(std::function<void()> tell) { lockFileLost = std::move(tell); }
    /// Whether that has been found.
    [[nodiscard]] bool IsLockFileLost() const { return locks && locks->IsLost(); }
    /// Whether the lost lock file is back in its place, so that the container can be opened again as it was.
    [[nodiscard]] bool IsLockFileBack() const { return locks && locks->IsBack(); }
    /// Is called after a commit for which the text indexes had to be built anew, since one failed to follow
    /// a write (told why): an index is derived from its table, so the write went through all the same, or
    /// was refused once where the fault made the database give up the transaction.
    void WhenTextIndexesAreMended(std::function<void(const QString& fault)> tell) {
        textIndexesMended = std::move(tell);
    }

    // Structure

    /// In the order of their creation, without the catalogue.
    [[nodiscard]] QStringList Tables();
    [[nodiscard]] bool HasTable(const QString& table);
    /// Empty when there is no such table.
    [[nodiscard]] std::vector<Column> Columns(const QString& table);
    [[nodiscard]] std::optional<Column> FindColumn(const QString& table, const QString& name);
    /// Runs statements that create or change `table`, which they name as `main.NAME`. It is a write that
    /// needs the whole table.
    void ChangeStructure(const QString& table, const QString& statements);
    /// Adds a plain table, as packages hold them: no indexes, no defaults, no deletion marks.
    void CreateTable(const QString& table, const std::vector<Column>& columns);

    // The container as a whole

    [[nodiscard]] QString Comment();
    void SetComment(const QString& comment);
    /// Reads the whole file and says whether its pages and indexes fit together.
    [[nodiscard]] bool IsSound();
    /// Whether a transaction, reading or writing, is open: it keeps colleagues from committing, so none may
    /// wait for the user.
    [[nodiscard]] bool InTransaction() const;
    /// Writes a consistent copy while others may go on working. A failure leaves no file.
    void Snapshot(const QString& target);

private:
    static constexpr auto kDeletionMark = "deleted";
    /// How far the user version stands above the header's count of commits while the text indexes are in
    /// step: a value that no other tool writes by chance, as 0 for both would be.
    static constexpr quint32 kTextIndexesInStep = 0x5A51'7E47;

    struct TextIndex {
        QString name;
        QStringList fields;
        bool tellsFields = true;  ///< Says in which of its fields a run stands.
    };
    struct Table {
        QString name;
        std::vector<Column> columns;
        bool marksDeletions = false;
        std::vector<TextIndex> textIndexes;
    };
    using Reader = std::function<bool(std::span<const Value>)>;

    Container(QString path, std::unique_ptr<Connection> connection, std::shared_ptr<LockFile> locks = {},
              Lock presence = Lock());

    template <class Fields>
    Fields RowOf(std::span<const Value> values, const QString& table) const {
        Fields row;
        try {
            detail::Take(values, row.recno);
            row.ReadFields(values);
        } catch (const Error& misfit) {
            // Only a value that does not fit is the row's fault; a program error stays one.
            if (!misfit.IsForTheUser()) {
                throw;
            }
            throw Misread(misfit, table);
        }
        return row;
    }
    /// A stored value that its member cannot hold is a damaged row: of the database, or of a file from
    /// outside, as the container is.
    [[nodiscard]] Error Misread(const Error& misfit, const QString& table) const;

    void Scan(const QString& table, const QStringList& fields, const Where& where, const Reader& reader);
    bool RunTransaction(const std::function<bool()>& action);
    bool RunOutermost(const std::function<bool()>& action);
    /// Mends the text indexes where an outermost transaction lost them, and tells of a lost lock file.
    bool Concluded(const std::function<bool()>& outermost);
    [[nodiscard]] bool BeginOutermost(bool wait);
    [[nodiscard]] bool CommitOutermost();
    void EndOutermost();
    std::optional<Lock> Told(std::optional<Lock> lock);
    bool RunNested(const std::function<bool()>& action);
    void RequireTransaction() const;
    void Claim(std::optional<Lock> lock);
    int ChangeRows(const Table& table, const Where& where, const QString& change,
                   std::span<const Value> values, const std::vector<const TextIndex*>& changedTexts = {});
    /// Notes that a row's texts in an index are about to change, with what the index holds of them now.
    void NoteText(const Table& table, const TextIndex& index, RecNo row, bool isNew);
    /// Brings the text indexes up to the noted rows, at the commit, or builds them anew should one fail.
    void IndexTexts();
    void WriteTexts();
    struct PendingTexts;
    void DropUnchangedTexts(PendingTexts& pending, const QString& fieldList);
    /// Counts the commit in the user version, if it changes the file, before the header counts it.
    void CountCommit();
    [[nodiscard]] quint32 UserVersion();

    [[nodiscard]] qint64 StructureVersion();
    void LearnTables();
    void ForgetTables();
    Table ReadTable(const QString& name, const std::vector<TextIndex>& textIndexes);
    const Table& TableNamed(const QString& name);

    QString path;
    std::shared_ptr<LockFile> locks;  ///< Null when no other desktop can have the container.
    Lock presence;
    std::unique_ptr<Connection> connection;
    std::vector<Table> tables;
    qint64 knownStructure = -1;
    bool writing = false;
    bool heldWrite = false;             ///< The open transaction is a HeldWrite's.
    bool inHeldWrite = false;           ///< A Transact runs directly inside it.
    std::shared_ptr<void> checkedOnce;  ///< Of the lock file, for the open transaction.
    bool waitsForWriters = true;  ///< Whether a transaction waits for a colleague's to end before it begins.
    std::vector<Lock> claims;     ///< On what the open transaction has written.
    std::function<void()> lockFileLost;
    bool tellsLoss = true;  ///< Whether a refusal for a lost lock file is told now.
    /// The rows of each text index that the open transaction has changed. The index learns of them in one
    /// statement at the commit: it writes a new part of itself for each statement that changes it.
    struct PendingTexts {
        QString table;
        QStringList fields;
        std::map<RecNo, std::optional<std::vector<Value>>> rows;  ///< What it holds of each; nothing if new.
    };
    std::map<QString, PendingTexts> pendingTexts;  ///< By the index's name.
    qint64 changedRowsBefore = 0;                  ///< When the open transaction began.
    bool structureChanged = false;                 ///< By the open transaction.
    std::optional<quint32>
        rebuiltAt;  ///< The header's count when the open transaction built the text indexes.
    std::optional<std::pair<qint64, bool>> knownStep;  ///< Whether they are in step, at a data version.
    std::optional<QString> mendedTexts;  ///< The fault for which the open transaction built them anew.
    bool wroteTexts = false;             ///< The open transaction has added parts to a text index.
    bool textsToMerge = true;            ///< Colleagues, or an earlier run, may have left some.
    std::function<void(const QString&)> textIndexesMended;
};

}  // namespace zq
