#include "maintenance/structure_check.h"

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

class StructureCheck {
public:
    StructureCheck(const AppMisc& app, Container& database) : app(app), database(database) {}

    void Run() {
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
        SetMaxIDs(app, database);
    }

private:
    void Add(const Addition& step) {
        if (Has(step.table, step.columns.first())) {
            Log(step.needless);
            return;
        }
        Log(step.starting);
        Log(Change(step.table, [&] { return Adding(step.table, step.columns); }) ? step.finished
                                                                                 : step.refused);
    }

    void ResizeUserText() {
        const auto column = database.FindColumn(ProposedRow::kTable, "user_text");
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
        if (database.HasTable(SectFileRow::kTable)) {
            return;
        }
        Log("trying to add ZQ_SECT_FILES table");
        if (Change(SectFileRow::kTable,
                   [] { return SchemaSql().split(");").filter(" ZQ_SECT_FILES (").join(");") + ")"; })) {
            Log("finished adding ZQ_SECT_FILES table");
        }
    }

    void ConvertCatchAll() {
        const QString table = CatchAllRow::kTable;
        if (Has(table, "item_val")) {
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

    /// Takes a column's name, or its whole definition.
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
        try {
            return database.Transact([&] { database.ChangeStructure(table, statements()); });
        } catch (const Error& error) {
            Log(error.Text());
            return false;
        }
    }

    void Log(const QString& line) const {
        if (!line.isEmpty()) {
            app.Write2Log(line);
        }
    }

    const AppMisc& app;
    Container& database;
};

struct IdsInUse {
    IdCounter counter;
    const char* highestByTariff;
};

constexpr IdsInUse kIdsInUse[] = {
    {IdCounter::Section, "SELECT respondent_id, tariff_id, max(sect_id) FROM ZQ_APPROVED GROUP BY 1, 2"},
    {IdCounter::Section,
     "SELECT respondent_id, tariff_id, max(sect_id) FROM ZQ_UNDER_REVISION GROUP BY 1, 2"},
    {IdCounter::Attachment,
     "SELECT respondent_id, tariff_id, max(file_id) FROM ZQ_REVISION_ATTACH GROUP BY 1, 2"},
};

}  // namespace

void DoStructCheck(const AppMisc& app, Container& database) {
    try {
        StructureCheck(app, database).Run();
    } catch (const Error& error) {
        app.Write2Log(error.Text());
    }
    EraseFiles(app.cStartDir, "ZQSTRUC.*");
}

void SetMaxIDs(const AppMisc& app, Container& database) {
    app.Write2Log("Updating ID Assignment table");
    for (const auto& [counter, highestByTariff] : kIdsInUse) {
        for (const auto& row : database.Query(highestByTariff)) {
            std::ignore = SetNextID(database, {row[0].ToInt(), row[1].ToInt()}, counter, row[2].ToInt() + 1);
        }
    }
}

}  // namespace zq
