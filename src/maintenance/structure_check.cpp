#include "maintenance/structure_check.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

#include "platform/os/error.h"
#include "platform/os/folders.h"
#include "tariff/id_counters.h"
#include "tariff/records.h"
#include "tariff/schema.h"

namespace zq {
namespace {

/// Columns that are added together, when the table lacks the first, and what the log says about it.
struct Addition {
    const char* table;
    QStringList columns;
    QString starting;
    QString refused = QString("could not open ") + table;
    QString finished = {};
    QString needless = {};
};

constexpr auto kUserText = "user_text TEXT(10) DEFAULT ''";

Addition FilingTypeFlag(const QString& flag) {
    return {.table = FilingTypeRow::kTable,
            .columns = {flag + " LOGICAL DEFAULT 0"},
            .starting = "Attempting to add " + flag + " ZQ_S0_SUB_TYPES",
            .finished = flag + " field added",
            .needless = "ZQ_S0_SUB_TYPES: " + flag + " field already exists"};
}

/// An index of the schema, or a text index.
struct IndexDefinition {
    QString name;
    QString table;
    QString statement;  ///< Naming the index as main.NAME.
    bool isTextIndex = false;
};

/// The statements of the schema, without their comments.
QStringList SchemaStatements() {
    QStringList statements;
    for (const QString& statement : SchemaSql().split(";\n")) {
        statements << statement.split('\n').filter(QRegularExpression(R"(\A(?!--))")).join('\n').trimmed();
    }
    return statements;
}

std::vector<IndexDefinition> SchemaIndexes() {
    static const QRegularExpression index(R"(\ACREATE INDEX (\w+) ON (\w+) )");
    static const QRegularExpression textIndex(R"(\ACREATE VIRTUAL TABLE (\w+) USING fts5\(.*content='(\w+)')",
                                              QRegularExpression::DotMatchesEverythingOption);
    std::vector<IndexDefinition> indexes;
    for (const QString& statement : SchemaStatements()) {
        const auto match = index.match(statement);
        const auto textMatch = textIndex.match(statement);
        if (match.hasMatch() || textMatch.hasMatch()) {
            const auto& found = match.hasMatch() ? match : textMatch;
            const QString kind = match.hasMatch() ? "CREATE INDEX " : "CREATE VIRTUAL TABLE ";
            indexes.push_back({found.captured(1), found.captured(2),
                               kind + "main." + statement.mid(kind.size()), textMatch.hasMatch()});
        }
    }
    return indexes;
}

/// The statement as the database keeps it, and without regard to its spacing.
QString Simplified(QString statement) {
    return statement.replace(QRegularExpression(R"(\A(CREATE (INDEX|VIRTUAL TABLE)) main\.)"), "\\1 ")
        .simplified();
}

class StructureCheck {
public:
    StructureCheck(const AppMisc& app, Container& database) : app(app), database(database) {}

    void Run() {
        Look();
        const QString working = "Performing update/check of database structure... ";
        const QString patience = "\nThis may take a few moments. Please wait...";
        app.Write2Log("About to check/update the ZQ DB Structure");
        const ScopedProgress progress(app.prompter, working + "Please wait");
        Add({AttachmentDefRow::kTable, {"setaccess TEXT(1) DEFAULT ''"}, "ZQ_S0_ATT_DEFS: adding setaccess"});
        Add({ProposedRow::kTable, {kUserText}, "ZQ_UNDER_REVISION: adding user_text"});
        ResizeUserText();
        Add({FilingRow::kTable, {"ap_date DATETIME DEFAULT ''"}, "adding ap_date to ZQ_REVISIONS"});
        Add({FilingRow::kTable,
             {"sect_gen_status TEXT(2) DEFAULT ''"},
             "adding sect_gen_status to ZQ_REVISIONS",
             "could not open ZQ_REVISIONS to add sect_gen_status"});
        Add(FilingTypeFlag("is_amend"));
        Add(FilingTypeFlag("is_cancel"));

        progress.Show(working + "\nUser-text field." + patience);
        for (const char* table : {ApprovedRow::kTable, kHistoryTable}) {
            Add({table, {kUserText}, QString("adding user_text to ") + table});
        }
        AddSectionFiles();

        progress.Show(working + "\nGrandfathered Contracts fields" + patience);
        for (const char* table : {ApprovedRow::kTable, ProposedRow::kTable, kHistoryTable}) {
            Add({table, {"image_id INTEGER DEFAULT 0"}, QString("adding image_id to ") + table});
        }

        progress.Show(working);
        Add(FilingTypeFlag("req_fee"));
        Add({.table = FilingTypeRow::kTable,
             .columns = {"dstart DATE DEFAULT NULL", "dend DATE DEFAULT NULL"},
             .starting = "Attempting to add dstart, dend to ZQ_S0_SUB_TYPES",
             .finished = "dstart, dend fields added",
             .needless = "ZQ_S0_SUB_TYPES: dstart field already exists"});
        ConvertCatchAll();
        UpdateIndexes();
        SetMaxIDs(app, database);
    }

private:
    void Add(const Addition& step) {
        if (Knows(step.table, step.columns.first())) {
            Log(step.needless);
            return;
        }
        Log(step.starting);
        Log(Change(step.table, [&] { return Adding(step.table, step.columns); }) ? step.finished
                                                                                 : step.refused);
    }

    void ResizeUserText() {
        const auto column = KnownColumn(ProposedRow::kTable, "user_text");
        if (column && column->type.toUpper() != "TEXT(10)" && Change(ProposedRow::kTable, [] {
                return QString(
                           "ALTER TABLE main.%1 RENAME COLUMN user_text TO former_text;"
                           "ALTER TABLE main.%1 ADD COLUMN %2;"
                           "UPDATE main.%1 SET user_text = rtrim(substr(ifnull(former_text, ''), 1, 10));"
                           "ALTER TABLE main.%1 DROP COLUMN former_text")
                    .arg(ProposedRow::kTable, kUserText);
            })) {
            Log("ZQ_UNDER_REVISION: resizing user_text");
        }
    }

    void AddSectionFiles() {
        if (shape.contains(QString(SectFileRow::kTable).toUpper())) {
            return;
        }
        Log("trying to add ZQ_SECT_FILES table");
        if (Change(SectFileRow::kTable,
                   [] { return SchemaStatements().filter(" ZQ_SECT_FILES (").join(";\n"); })) {
            Log("finished adding ZQ_SECT_FILES table");
        }
    }

    void ConvertCatchAll() {
        const QString table = CatchAllRow::kTable;
        if (Knows(table, "item_val")) {
            return;
        }
        const bool converted = Change(table, [&] {
            QString statements;
            for (const auto& index : database.Query(
                     "SELECT format('%w', name) FROM pragma_index_list(?, 'main') WHERE origin = 'c'",
                     {table})) {
                statements += QString("DROP INDEX main.\"%1\";").arg(index[0].ToText());
            }
            statements += Adding(table, {"item_val TEXT(30) DEFAULT ''", "other_more TEXT DEFAULT ''",
                                         "other_info TEXT DEFAULT ''"});
            for (const char* column :
                 {"spec_pgs", "report_yr", "gen_inst", "index", "pg_header", "pg_footer"}) {
                if (Has(table, column)) {
                    statements += QString("ALTER TABLE main.%1 DROP COLUMN \"%2\";").arg(table, column);
                }
            }
            return statements;
        });
        Log(converted ? "updating structure of ZQ_S0_CATCHALL"
                      : "could not open ZQ_S0_CATCHALL to add ind_type");
    }

    // All in one transaction, so that a program stopped halfway leaves the indexes as they were. A table
    // that a colleague is using is no reason to wait: the next start tries again.
    void UpdateIndexes() {
        const std::vector<IndexDefinition> wanted = SchemaIndexes();
        std::map<QString, QString> changes;  // statements by table
        bool newTextIndex = false;
        for (const IndexDefinition& index : wanted) {
            if (const QString statements = Renewal(index); !statements.isEmpty()) {
                changes[index.table] += statements;
                newTextIndex = newTextIndex || index.isTextIndex;
            }
        }
        if (changes.empty() && textIndexesInStep && textIndexesMergeWhenAsked) {
            return;
        }
        QStringList tables;
        for (const auto& [table, statements] : changes) {
            tables << table;
        }
        Log(!tables.isEmpty()    ? "updating the indexes of " + tables.join(", ")
            : !textIndexesInStep ? "another program has changed the database without its text indexes: "
                                   "building them anew"
                                 : "leaving the merges of the text indexes to idle moments");
        const bool updated = Changed([&] {
            // A colleague may have built them anew meanwhile.
            const bool rebuild = newTextIndex || !database.TextIndexesInStep();
            for (const auto& [table, statements] : changes) {
                database.ChangeStructure(table, statements);
            }
            if (rebuild) {
                database.RebuildTextIndexes();
            } else if (!database.TextIndexesMergeWhenAsked()) {
                database.LetTextIndexesMergeWhenAsked();
            }
        });
        Log(updated              ? "indexes updated"
            : !tables.isEmpty()  ? "could not open " + tables.join(", ") + " to update their indexes"
            : !textIndexesInStep ? "could not build the text indexes anew"
                                 : "could not change the merges of the text indexes");
    }

    /// What makes the index as the schema has it; nothing when it is so already, or its table is missing.
    QString Renewal(const IndexDefinition& index) {
        if (!shape.contains(index.table.toUpper())) {
            return {};
        }
        const auto stored = objects.find(index.name.toUpper());
        if (stored != objects.end() && Simplified(stored->second.second) == Simplified(index.statement)) {
            return {};
        }
        QString statements;
        if (stored != objects.end()) {
            statements += QString(stored->second.first == "index" ? "DROP INDEX main.\"%1\";"
                                                                  : "DROP TABLE main.\"%1\";")
                              .arg(index.name);
        }
        return statements + index.statement + ';';
    }

    // On a share each look at the database outside a transaction costs several round trips, so the check
    // takes in the whole structure at once, and again after it has changed it.
    void Look() {
        shape.clear();
        objects.clear();
        database.ReadConsistently([&] {
            for (const QString& table : database.Tables()) {
                shape[table.toUpper()] = database.Columns(table);
            }
            for (const auto& row : database.Query("SELECT name, type, sql FROM main.sqlite_master")) {
                objects[row[0].ToText().toUpper()] = {row[1].ToText(), row[2].ToText()};
            }
            textIndexesInStep = database.TextIndexesInStep();
            textIndexesMergeWhenAsked = database.TextIndexesMergeWhenAsked();
        });
    }

    std::optional<Column> KnownColumn(const QString& table, const QString& name) const {
        const auto columns = shape.find(table.toUpper());
        if (columns != shape.end()) {
            for (const Column& column : columns->second) {
                if (column.name.compare(name, Qt::CaseInsensitive) == 0) {
                    return column;
                }
            }
        }
        return std::nullopt;
    }

    /// Takes a column's name, or its whole definition.
    bool Knows(const QString& table, const QString& column) const {
        return KnownColumn(table, column.section(' ', 0, 0)).has_value();
    }

    /// The same as it is now, within the change.
    bool Has(const QString& table, const QString& column) {
        return database.FindColumn(table, column.section(' ', 0, 0)).has_value();
    }

    QString Adding(const QString& table, const QStringList& columns) {
        QString statements;
        for (const QString& column : columns) {
            if (!Has(table, column)) {
                statements += QString("ALTER TABLE main.%1 ADD COLUMN %2;").arg(table, column);
            }
        }
        return statements;
    }

    // The statements are worked out inside the transaction, since a colleague may be running the same check.
    bool Change(const QString& table, const std::function<QString()>& statements) {
        return Changed([&] { database.ChangeStructure(table, statements()); });
    }

    bool Changed(const std::function<void()>& changes) {
        // A lost lock file refuses every change from then on, and the tables left wait for the next start.
        if (database.IsLockFileLost()) {
            return false;
        }
        try {
            const bool changed = database.Transact(changes);
            if (changed) {
                Look();
            }
            return changed;
        } catch (const Error& error) {
            if (!error.IsForTheUser()) {
                throw;
            }
            Log(error.Text());
            return false;
        }
    }

    /// Silent once the lock file is lost, which is logged where it is met: a line on a table from then on
    /// would blame it, or say that it was looked at, for what the loss refused.
    void Log(const QString& line) const {
        if (!line.isEmpty() && !database.IsLockFileLost()) {
            app.Write2Log(line);
        }
    }

    const AppMisc& app;
    Container& database;
    std::map<QString, std::vector<Column>> shape;            ///< By the table's name in upper case.
    std::map<QString, std::pair<QString, QString>> objects;  ///< Type and statement, by name in upper case.
    bool textIndexesInStep = true;
    bool textIndexesMergeWhenAsked = true;
};

struct IdsInUse {
    IdCounter counter;
    const char* table;
    const char* field;
};

constexpr IdsInUse kIdsInUse[] = {
    {IdCounter::Section, ApprovedRow::kTable, "sect_id"},
    {IdCounter::Section, ProposedRow::kTable, "sect_id"},
    {IdCounter::Attachment, AttachmentRow::kTable, "file_id"},
};

/// The highest id in use of each tariff that has rows in the table. The index goes from one tariff straight
/// to the next, and to its highest id, so that a large tariff costs no more than a small one.
std::vector<std::pair<TariffKey, int>> HighestByTariff(Container& database, const IdsInUse& ids) {
    // Two steps, since the index seeks the pair of ids only by the first.
    const QString laterTariff = QString(
                                    "SELECT respondent_id, tariff_id FROM %1 WHERE respondent_id = ? AND "
                                    "tariff_id > ? ORDER BY respondent_id, tariff_id LIMIT 1")
                                    .arg(ids.table);
    const QString laterCompany = QString(
                                     "SELECT respondent_id, tariff_id FROM %1 WHERE respondent_id > ? "
                                     "ORDER BY respondent_id, tariff_id LIMIT 1")
                                     .arg(ids.table);
    const QString highest =
        QString("SELECT max(%2) FROM %1 WHERE respondent_id = ? AND tariff_id = ?").arg(ids.table, ids.field);
    std::vector<std::pair<TariffKey, int>> found;
    const auto next = [&](TariffKey after) {
        auto rows = database.Query(qUtf8Printable(laterTariff), {after.respondent_id, after.tariff_id});
        if (rows.empty()) {
            rows = database.Query(qUtf8Printable(laterCompany), {after.respondent_id});
        }
        return rows.empty() ? std::nullopt : std::optional(TariffKey{rows[0][0].ToInt(), rows[0][1].ToInt()});
    };
    const int lowest = std::numeric_limits<int>::min();
    for (auto tariff = next({lowest, lowest}); tariff; tariff = next(*tariff)) {
        const Value max =
            database.Query(qUtf8Printable(highest), {tariff->respondent_id, tariff->tariff_id}).at(0).at(0);
        found.emplace_back(*tariff, max.ToInt());
    }
    return found;
}

}  // namespace

void DoStructCheck(const AppMisc& app, Container& database) {
    CatchOutside([&] { StructureCheck(app, database).Run(); },
                 [&](const Error& error) { app.Write2Log(error.Text()); });
    EraseFiles(app.cStartDir, "ZQSTRUC.*");
}

void SetMaxIDs(const AppMisc& app, Container& database) {
    app.Write2Log("Updating ID Assignment table");
    struct Raise {
        TariffKey tariff;
        IdCounter counter;
        int next;
    };
    std::vector<Raise> raises;
    // Read at once, so that a database whose counters are right costs one transaction.
    database.ReadConsistently([&] {
        for (const IdsInUse& ids : kIdsInUse) {
            if (!database.HasTable(ids.table)) {
                continue;
            }
            for (const auto& [tariff, highest] : HighestByTariff(database, ids)) {
                if (NextID(database, tariff, ids.counter) < highest + 1) {
                    raises.push_back({tariff, ids.counter, highest + 1});
                }
            }
        }
    });
    const auto set = [&](const Raise& raise) {
        return SetNextID(database, raise.tariff, raise.counter, raise.next);
    };
    // One transaction for them all, since on a share each commit syncs the journal, the folder and the file.
    // Should a colleague hold one counter, the others still rise, one by one.
    if (!raises.empty() && !database.Transact([&] { return std::ranges::all_of(raises, set); })) {
        std::ranges::for_each(raises, set);
    }
}

}  // namespace zq
