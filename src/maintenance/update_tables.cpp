#include "maintenance/update_tables.h"

#include <set>

#include "maintenance/refusal_text.h"
#include "platform/tables/free_table.h"
#include "tariff/records.h"
#include "tariff/section_numbers.h"

namespace zq {
namespace {

constexpr auto kSearching = "     Searching/Replacing data";
constexpr auto kFinished = "     Finished replacing data";

struct Renaming {
    const char* table;
    const char* field;
    const char* from;
    const char* to;
};

constexpr auto kCoverPage = "Cover Page";
constexpr Renaming kRenamings[] = {
    {FilingRow::kTable, "revision_title", "Baseline Approval Request", "Baseline Acceptance Request"},
    {ApprovedRow::kTable, "sect_title", kCoverPage, kTitlePageNumber},
    {ApprovedRow::kTable, "sect_num", kCoverPage, kTitlePageNumber},
    {kHistoryTable, "sect_title", kCoverPage, kTitlePageNumber},
    {kHistoryTable, "sect_num", kCoverPage, kTitlePageNumber},
    {ProposedRow::kTable, "sect_title", kCoverPage, kTitlePageNumber},
    {ProposedRow::kTable, "sect_num", kCoverPage, kTitlePageNumber},
};

// A table without its keys would match no row, and so have every row deleted as not delivered.
std::vector<Record> ReadUpdates(const QString& path, const QStringList& keys) {
    const FreeTable table = FreeTable::Open(path);
    table.Require(keys);
    return table.Records();
}

/// Returns the record numbers that the rows have now.
std::set<RecNo> Upsert(Container& database, const QString& table, const QStringList& keys,
                       const std::vector<Record>& rows) {
    std::set<RecNo> delivered;
    for (const Record& row : rows) {
        Where same;
        for (const QString& key : keys) {
            same = same.And(qUtf8Printable(key + " IS ?"), row[key]);
        }
        if (database.Update(table, same, database.Fitting(table, row)) == 0) {
            database.Insert(table, row);
        }
        const std::vector<RecNo> stored = database.RecNos(table, same);
        delivered.insert(stored.begin(), stored.end());
    }
    return delivered;
}

bool Apply(Desktop& desktop, const QString& table, const std::function<void(Container&)>& change) {
    Container& database = desktop.Database();
    if (!database.HasTable(table)) {
        desktop.app.Write2Log("     Could not open the " + table + " table");
        return false;
    }
    const bool done = database.Transact([&] { change(database); });
    desktop.app.Write2Log(done ? kFinished
                               : "     " + RefusalText(database, "Could not open the " + table + " table"));
    return done;
}

/// Makes a table hold the delivered rows and no others.
bool Mirror(Desktop& desktop, const QString& path, const QString& table, const QString& key) {
    const std::vector<Record> rows = ReadUpdates(path, {key});
    return Apply(desktop, table, [&](Container& database) {
        const std::set<RecNo> delivered = Upsert(database, table, {key}, rows);
        for (const RecNo row : database.RecNos(table)) {
            if (!delivered.contains(row)) {
                database.Delete(table, AtRow(row));
            }
        }
    });
}

}  // namespace

bool DoStoredProcUpdate(Desktop& desktop, const QString& path) {
    desktop.app.Write2Log("About to update the stored procedures in the DBC");
    const QStringList keys{"objectid", "objecttype", "objectname"};
    const std::vector<Record> rows = ReadUpdates(path, keys);
    Container& database = desktop.Database();
    // The procedures run in the programs, so their compiled object is the same whatever source is delivered.
    // Another one would fail the container check, and lock every desktop out.
    const Where compiled("objectname LIKE '%StoredProceduresObject%'");
    const bool done = database.HasTable(Container::kCatalogue) && database.Transact([&] {
        const Value object = database.Get(Container::kCatalogue, "code", compiled);
        Upsert(database, Container::kCatalogue, keys, rows);
        database.Update(Container::kCatalogue, compiled, {{"code", object}});
    });
    desktop.app.Write2Log(done ? "Finished updating database internals"
                               : RefusalText(database, "Could not open the DBC as a table"));
    desktop.app.Write2Log("Updating Stored Procedures process complete");
    return done;
}

bool DoCodesUpdate(Desktop& desktop, const QString& path) {
    desktop.app.Write2Log("About to update the codes table");
    const std::vector<Record> rows = ReadUpdates(path, {"tbl_ref", "fld_ref"});
    Container& database = desktop.Database();
    if (!database.HasTable(CodeRow::kTable)) {
        desktop.app.Write2Log("     Could not open the ZQ_S0_CODES table");
        return false;
    }
    const bool done = database.Transact([&] {
        database.Empty(CodeRow::kTable);
        for (const Record& row : rows) {
            database.Insert(CodeRow::kTable, row);
        }
    });
    desktop.app.Write2Log(done ? kFinished
                               : "     " + RefusalText(database, "Could not update the ZQ_S0_CODES table"));
    return done;
}

bool DoProgsUpdate(Desktop& desktop, const QString& path) {
    desktop.app.Write2Log(kSearching + QString(" - _s0_programs"));
    return Mirror(desktop, path, ProgramRow::kTable, "prog_code");
}

bool DoSubTypeUpdate(Desktop& desktop, const QString& path) {
    desktop.app.Write2Log("About to update the submission types table");
    desktop.app.Write2Log(kSearching);
    return Mirror(desktop, path, FilingTypeRow::kTable, "sub_id");
}

bool DoAttDefUpdate(Desktop& desktop, const QString& path) {
    desktop.app.Write2Log("About to update the attachment definitions table");
    desktop.app.Write2Log(kSearching);
    return Mirror(desktop, path, AttachmentDefRow::kTable, "att_id");
}

bool DoRespIDUpdate(Desktop& desktop, const QString& path) {
    desktop.app.Write2Log("About to update the respondent id table");
    desktop.app.Write2Log(kSearching);
    // The names of the id and of the name, as a free table cuts them to ten characters.
    const std::vector<Record> rows = ReadUpdates(path, {"respondent", "responden2"});
    return Apply(desktop, CompanyRow::kTable, [&](Container& database) {
        for (const Record& row : rows) {
            Record fields = database.Fitting(CompanyRow::kTable, row);
            fields.Set("respondent_name", row["responden2"]);
            database.Update(CompanyRow::kTable, OfCompany(row["respondent"].ToInt()), fields);
        }
        database.Delete(CompanyRow::kTable, Where("ifnull(respondent_id, 0) = 0"));
    });
}

bool DoCatchAllUpdate(Desktop& desktop, const QString& path) {
    desktop.app.Write2Log(kSearching);
    const std::vector<Record> rows = ReadUpdates(path, {"item_val"});
    return Apply(desktop, CatchAllRow::kTable,
                 [&](Container& database) { Upsert(database, CatchAllRow::kTable, {"item_val"}, rows); });
}

bool SpecialProcess(Desktop& desktop) {
    desktop.app.Write2Log("Special Processing - required changes");
    Container& database = desktop.Database();
    const bool done = database.Transact([&] {
        for (const auto& [table, field, from, to] : kRenamings) {
            const Where outdated(qUtf8Printable(QString("instr(%1, ?) > 0").arg(field)), from);
            for (const RecNo row : database.RecNos(table, outdated)) {
                QString text = database.Get(table, field, AtRow(row)).ToText();
                database.Update(table, AtRow(row), {{field, text.replace(from, to)}});
            }
        }
    });
    if (!done) {
        desktop.app.Write2Log(
            "     " + RefusalText(database, "Could not change the titles: one of their rows is in use"));
    }
    return done;
}

}  // namespace zq
