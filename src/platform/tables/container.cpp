#include "platform/tables/container.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <map>
#include <set>

#include "platform/os/error.h"
#include "platform/tables/connection.h"
#include "platform/tables/names.h"

namespace zq {
namespace {

using names::Quoted;

void RemoveWithJournal(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + "-journal");
}

}  // namespace

Container Container::Open(const QString& path, Clock& clock) {
    if (!QFile::exists(path)) {
        throw Error(ErrorKind::DatabaseFile, ErrorNumber::FileMissing,
                    QString("%1 does not exist.").arg(path), path);
    }
    // SQLite would take it for a new database, and the tables of one would be written into it.
    if (QFileInfo(path).size() == 0) {
        throw Error(ErrorKind::DatabaseFile, ErrorNumber::StructureMissing,
                    QString("%1 is empty: it holds no database.").arg(path), path);
    }
    auto locks = std::make_shared<LockFile>(path, clock);
    const auto presence = locks->Enter();
    if (!presence && locks->FoundAnotherLockFile()) {
        throw Error(
            ErrorKind::Outside, ErrorNumber::DatabaseBusy,
            QString("Its lock file %1 was removed or replaced while other desktops had it open. It can be "
                    "opened again once all of them have closed it.")
                .arg(path + LockFile::kSuffix),
            path);
    }
    if (!presence) {
        throw Error(ErrorKind::Outside, ErrorNumber::DatabaseBusy,
                    QString("%1 is in exclusive use.").arg(path), path);
    }
    return {path,
            std::make_unique<Connection>(path, Connection::Access::ReadWrite, clock, ErrorKind::DatabaseFile),
            locks, *presence};
}

Container Container::OpenPackage(const QString& path, Clock& clock) {
    return {path, std::make_unique<Connection>(path, Connection::Access::ReadOnly, clock)};
}

Container Container::Create(const QString& path, Clock& clock, const QString& schema) {
    RemoveWithJournal(path);
    auto connection = std::make_unique<Connection>(path, Connection::Access::Create, clock);
    // Setting the version writes the header, without which an empty container would be an empty file. Its
    // first commit makes the header's count of commits 1, so that its empty text indexes are in step.
    connection->RunScript(
        QString("BEGIN; PRAGMA user_version = %1;").arg(static_cast<qint32>(1 + kTextIndexesInStep)) +
        schema + "\n;COMMIT");
    Container created(path, std::move(connection));
    if (!created.TextIndexesMergeWhenAsked() &&
        !created.Transact([&] { created.LetTextIndexesMergeWhenAsked(); })) {
        throw Error(ErrorKind::Outside, ErrorNumber::DatabaseBusy, QString("%1 is in use.").arg(path), path);
    }
    return created;
}

void Container::Build(const QString& path, Clock& clock, const std::function<void(Container&)>& fill) {
    Container container = Create(path, clock);
    if (!container.Transact([&] { fill(container); })) {
        throw Error(ErrorKind::Outside, ErrorNumber::DatabaseBusy, QString("%1 is in use.").arg(path), path);
    }
}

Container::Container(QString path, std::unique_ptr<Connection> connection, std::shared_ptr<LockFile> locks,
                     Lock presence)
    : path(std::move(path)),
      locks(std::move(locks)),
      presence(std::move(presence)),
      connection(std::move(connection)) {
    LearnTables();
}

ErrorKind Container::FaultKind() const {
    return connection->FileFaultKind();
}

Error Container::Misread(const Error& misfit, const QString& table) const {
    Error error(FaultKind(), ErrorNumber::TableDamaged,
                QString("A row of %1 in %2 is damaged. %3").arg(table, path, misfit.Text()), path);
    error.table = table;
    return error;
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
        visit(Record::Of(names, values.subspan(1)));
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

std::optional<Where> Container::TextCandidates(const QString& table, const QStringList& fields,
                                               const QString& text) {
    constexpr qsizetype kTrigram = 3;
    const Table& target = TableNamed(table);
    const bool plain = std::ranges::all_of(text, [](QChar letter) { return letter.unicode() < 128; });
    if (!plain || fields.isEmpty() || text.size() < kTrigram || !TextIndexesInStep()) {
        return std::nullopt;
    }
    std::map<const TextIndex*, QStringList> byIndex;
    for (const QString& field : fields) {
        const auto index = std::ranges::find_if(target.textIndexes, [&](const TextIndex& index) {
            return index.fields.contains(field, Qt::CaseInsensitive) &&
                   (index.tellsFields || std::ranges::all_of(index.fields, [&](const QString& indexed) {
                        return fields.contains(indexed, Qt::CaseInsensitive);
                    }));
        });
        if (index == target.textIndexes.end()) {
            return std::nullopt;
        }
        byIndex[&*index] << field;
    }
    // Every run of three letters of the text is in each row that holds it. The indexes keep no positions,
    // which would make them several times larger, so they cannot tell whether the runs stand together. Runs
    // side by side name the rows nearly as well as all of them do, and each run asked for costs a look-up
    // in every part of an index, and a read of its whole list of rows where it is common. A text of four or
    // five letters holds only one such run, which many rows hold ("rate" would find every "ratio", whose text
    // is then read to be tested), so its last run is asked for as well. A longer text asks for two or more
    // runs side by side, which already name few rows: there the letters left over at the end would cost more
    // look-ups than the rows they spare.
    QStringList trigrams;
    const auto ask = [&](qsizetype start) {
        if (const QString trigram = text.mid(start, kTrigram).toLower(); !trigrams.contains(trigram)) {
            trigrams << trigram;
        }
    };
    for (qsizetype start = 0; start + kTrigram <= text.size(); start += kTrigram) {
        ask(start);
    }
    if (text.size() < 2 * kTrigram) {
        ask(text.size() - kTrigram);
    }
    for (QString& trigram : trigrams) {
        trigram = '"' + trigram.replace('"', "\"\"") + '"';
    }
    const QString all = "(" + trigrams.join(" AND ") + ")";
    std::set<RecNo> found;
    for (const auto& [index, indexed] : byIndex) {
        // An index that does not say where a run stands serves only when all of its fields are asked about.
        const bool everyField = indexed.size() == index->fields.size();
        const Value match = everyField ? all : "{" + indexed.join(' ') + "}: " + all;
        connection->Run(QString("SELECT rowid FROM main.%1 WHERE %1 MATCH ?").arg(Quoted(index->name)),
                        {&match, 1}, [&](std::span<const Value> row) {
                            found.insert(row[0].ToInt64());
                            return true;
                        });
    }
    return Where::In("recno", found);
}

bool Container::TextIndexesInStep() {
    if (std::ranges::none_of(tables, [](const Table& table) { return !table.textIndexes.empty(); })) {
        return true;
    }
    bool inStep = true;
    ReadConsistently([&] {
        // Only a colleague's commit changes the data version, and ours change the two counts alike.
        const qint64 version = DataVersion();
        if (!knownStep || knownStep->first != version) {
            knownStep.emplace(version, UserVersion() == connection->CommitCount() + kTextIndexesInStep);
        }
        inStep = knownStep->second;
    });
    return inStep;
}

quint32 Container::UserVersion() {
    return static_cast<quint32>(Query("PRAGMA main.user_version").at(0).at(0).To<qint32>());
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

Container::HeldRead::HeldRead(Container& container) {
    if (!container.connection->InTransaction()) {
        container.connection->RunScript("BEGIN");
        this->container = &container;
    }
}

Container::HeldRead::~HeldRead() {
    if (container != nullptr) {
        container->connection->Abandon();
    }
}

void Container::HeldRead::End() {
    if (Container* held = std::exchange(container, nullptr)) {
        const auto end = qScopeGuard([held] { held->connection->Abandon(); });
        held->connection->RunScript("COMMIT");
    }
}

qint64 Container::DataVersion() {
    return Query("PRAGMA main.data_version").at(0).at(0).ToInt64();
}

qint64 Container::ReadTransactions() const {
    return connection->ReadTransactions();
}

QString Container::Comment() {
    return HasTable(kCatalogue) ? Get(kCatalogue, "property", Where("objectid = 1")).ToText() : QString();
}

void Container::SetComment(const QString& comment) {
    Update(kCatalogue, Where("objectid = 1"), {{"property", comment}});
}

bool Container::InTransaction() const {
    return connection->InTransaction();
}

bool Container::IsSound() {
    return connection->IsSound();
}

void Container::Snapshot(const QString& target) {
    RemoveWithJournal(target);
    auto discard = qScopeGuard([&] { RemoveWithJournal(target); });
    connection->BackUpTo(target);
    discard.dismiss();
}

}  // namespace zq
