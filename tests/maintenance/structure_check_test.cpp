/*
 * Turns a current database into an older one by dropping or altering columns, tables and indexes,
 * and checks that DoStructCheck brings it back. Shape and Objects describe the structure as sorted
 * text, so the state before the damage can be compared with the state after the repair. Repairs
 * are also looked at through the colleague's connection, and a second check must leave the
 * container's hash unchanged, which shows that it wrote nothing. The last test covers SetMaxIDs,
 * which lifts the counters above the ids in use.
 */
#include "maintenance/structure_check.h"

#include "platform/os/files.h"
#include "support/faults.h"
#include "support/office.h"

namespace zq {
namespace {

class OlderDatabase : public Office {
protected:
    void Reshape(const QString& table, const QString& statements) {
        ASSERT_TRUE(Database().Transact([&] { Database().ChangeStructure(table, statements); }));
    }

    void Drop(const QString& table, const QStringList& columns) {
        // SQLite drops one column per ALTER TABLE statement, so each takes its own.
        for (const QString& column : columns) {
            Reshape(table, QString("ALTER TABLE main.%1 DROP COLUMN %2").arg(table, column));
        }
    }

    // Compares the SQL text and not just the names, so an index with the right name over the wrong
    // columns is noticed.
    QStringList Objects() {
        QStringList objects;
        for (const auto& row :
             Database().Query("SELECT name, sql FROM main.sqlite_master WHERE type = 'index' "
                              "OR sql LIKE 'CREATE VIRTUAL TABLE%' ORDER BY name")) {
            objects << row[0].ToText() + ": " + row[1].ToText();
        }
        return objects;
    }

    // The lines are sorted by their text, so the position of a column does not count: one that was
    // dropped and added again comes last in its table. The LEFT JOIN keeps a line for objects
    // without columns.
    QStringList Shape() {
        QStringList shape;
        for (
            const auto& row : Database().Query(
                "SELECT format('%s %s %s %s', m.name, c.name, c.type, c.dflt_value) FROM main.sqlite_master m "
                "LEFT JOIN pragma_table_info(m.name, 'main') c ORDER BY 1")) {
            shape << row[0].ToText();
        }
        return shape;
    }

    template <class Fields>
    Fields In(int tariff, Fields row) {
        row.SetTariff({1, tariff});
        return Add(row);
    }

    int Counter(int tariff, const char* name) {
        return Database().Max(IdCounterRow::kTable, "next_id",
                              Of(TariffKey{1, tariff}).And("ref_str = ?", name));
    }
};

TEST_F(OlderDatabase, ComesOutCurrentWithItsDataAndASecondCheckChangesNothing) {
    // Both descriptions are taken before the first change and serve as the measure of a current
    // database.
    const QStringList current = Shape();
    const QStringList indexes = Objects();
    // The last statement leaves an index of the right name over other columns, which a check by
    // name alone would pass.
    Reshape(
        "ZQ_APPROVED",
        "DROP INDEX main.ZQ_APPROVED_outline; DROP INDEX main.ZQ_APPROVED_places; DROP INDEX main.ZQ_APPROVED_branch;"
        "DROP INDEX main.ZQ_APPROVED_tree; DROP TABLE main.ZQ_APPROVED_text; DROP INDEX main.ZQ_APPROVED_dating;"
        "DROP INDEX main.ZQ_APPROVED_PKEY; CREATE INDEX main.ZQ_APPROVED_PKEY ON ZQ_APPROVED "
        "(respondent_id, tariff_id, sect_id, retired_date, effective_date)");
    Reshape("ZQ_UNDER_REVISION", "DROP INDEX main.ZQ_UNDER_REVISION_decided");
    Reshape("ZQ_TARIFFS", "DROP INDEX main.ZQ_TARIFFS_tariff");
    // The text index of this table is gone when the row is added, so a search can find it only if
    // the check builds the index from the table.
    In(1, WithText<ApprovedRow>{.sect_plain = "Separate rates"});
    Drop("ZQ_S0_ATT_DEFS", {"setaccess"});
    Drop("ZQ_REVISIONS", {"ap_date", "sect_gen_status"});
    Drop("ZQ_S0_SUB_TYPES", {"is_amend", "is_cancel", "req_fee", "dstart", "dend"});
    for (const char* table : {"ZQ_APPROVED", "ZQ_UNDER_REVISION", "ZQ_HISTORY"}) {
        Drop(table, {"user_text", "image_id"});
    }
    // The column returns with a length of 20 where the current one takes ten characters, so the
    // check has to convert the data as well: "far more than ten" becomes "far more t".
    Reshape("ZQ_UNDER_REVISION", "ALTER TABLE ZQ_UNDER_REVISION ADD user_text TEXT(20)");
    Reshape("ZQ_SECT_FILES", "DROP TABLE ZQ_SECT_FILES");
    Drop("ZQ_S0_CATCHALL", {"item_val", "other_more"});
    // These columns do not belong to the table and have to go. One is named by an SQL keyword and
    // needs quotes; the other is used by an index, and SQLite refuses to drop it before that
    // index.
    Reshape("ZQ_S0_CATCHALL",
            "ALTER TABLE ZQ_S0_CATCHALL ADD report_yr; ALTER TABLE ZQ_S0_CATCHALL ADD \"index\";"
            "CREATE INDEX by_year ON ZQ_S0_CATCHALL (report_yr)");
    ProposedRow proposed;
    proposed.user_text = "far more than ten";
    Add(proposed);
    Add(CatchAllRow{.other = "template"});
    // The check removes this file from the program folder once it is done.
    WriteFile(mine.app.Path("zqstruc.dbf"), "");

    DoStructCheck(mine.app, Database());

    EXPECT_EQ(Shape(), current);
    EXPECT_EQ(Objects(), indexes);
    const auto rate = colleague.Database().TextCandidates(ApprovedRow::kTable, {"sect_plain"}, "rate");
    EXPECT_EQ(colleague.Database().Count(ApprovedRow::kTable, rate.value()), 1);
    EXPECT_EQ(colleague.Database().First<ProposedRow>()->user_text, "far more t");
    EXPECT_EQ(Database().First<CatchAllRow>()->other, "template");
    EXPECT_FALSE(QFile::exists(mine.app.Path("zqstruc.dbf")));

    // The hash covers the whole container, so even a write that changed no row would show. It is
    // taken by another process, which leaves the locks of this one alone.
    const QString before = RunTool("sha1sum", {containerPath});
    DoStructCheck(colleague.app, colleague.Database());
    EXPECT_EQ(RunTool("sha1sum", {containerPath}), before);
    EXPECT_EQ(colleagueStation.Log().count("\r\n"), 6);
    EXPECT_EQ(colleagueStation.Log().count("already exists"), 4);
}

TEST_F(OlderDatabase, TextIndexesThatAnEarlierReleaseLeftBehindAreBuiltAnewWhileColleaguesWork) {
    const auto version = In(1, WithText<ApprovedRow>{.sect_plain = "nothing"});
    // Writes to the table without the text indexes, which still hold "nothing" for this row.
    WriteAsEarlierRelease(
        containerPath,
        QString("UPDATE ZQ_APPROVED SET sect_plain = 'Separate rates' WHERE rowid = %1").arg(version.recno));
    ASSERT_FALSE(colleague.Database().TextIndexesInStep());
    // The lock is held throughout the check: building the indexes must not wait for a row that a
    // colleague is editing.
    const auto editing = colleague.Database().LockRow(ApprovedRow::kTable, version.recno);

    DoStructCheck(mine.app, Database());

    EXPECT_THAT(myStation.Log(), HasText("without its text indexes: building them anew"));
    EXPECT_THAT(myStation.Log(), HasText("indexes updated"));
    EXPECT_TRUE(colleague.Database().TextIndexesInStep());
    const auto rate = colleague.Database().TextCandidates(ApprovedRow::kTable, {"sect_plain"}, "rate");
    EXPECT_EQ(colleague.Database().RecNos(ApprovedRow::kTable, rate.value()),
              std::vector<RecNo>{version.recno});
    const QString before = RunTool("sha1sum", {containerPath});
    DoStructCheck(colleague.app, colleague.Database());
    EXPECT_EQ(RunTool("sha1sum", {containerPath}), before);
}

// An earlier release let the indexes merge their parts at some commits, so that one save in eight or so
// waited for it.
TEST_F(OlderDatabase, TextIndexesThatMergeAtCommitsAreLeftToMergeAtIdleMoments) {
    for (const char* index :
         {"ZQ_APPROVED_text", "ZQ_APPROVED_labels", "ZQ_UNDER_REVISION_text", "ZQ_UNDER_REVISION_labels"}) {
        ASSERT_TRUE(Database().Transact([&] {
            // FTS5 takes its settings as inserts into the column named after the index. A value of
            // 4 lets ordinary commits merge parts, and the check has to switch that off.
            std::ignore = Database().Query(
                qUtf8Printable(QString("INSERT INTO main.%1 (%1, rank) VALUES ('automerge', 4)").arg(index)));
        }));
    }
    ASSERT_FALSE(colleague.Database().TextIndexesMergeWhenAsked());

    DoStructCheck(mine.app, Database());

    EXPECT_THAT(myStation.Log(), HasText("leaving the merges of the text indexes to idle moments"));
    EXPECT_THAT(myStation.Log(), HasText("indexes updated"));
    EXPECT_TRUE(colleague.Database().TextIndexesMergeWhenAsked());
    EXPECT_TRUE(colleague.Database().TextIndexesInStep());
    const QString before = RunTool("sha1sum", {containerPath});
    DoStructCheck(colleague.app, colleague.Database());
    EXPECT_EQ(RunTool("sha1sum", {containerPath}), before);
}

TEST_F(OlderDatabase, ATableInUseWaitsForTheNextStart) {
    Drop("ZQ_S0_SUB_TYPES", {"is_amend"});
    Drop("ZQ_REVISIONS", {"ap_date"});
    // One locked row is enough to keep the check from altering its table, while the other table is
    // still repaired.
    auto editing = colleague.Database().LockRow("ZQ_S0_SUB_TYPES", 1);

    DoStructCheck(mine.app, Database());

    EXPECT_THAT(myStation.Log(), HasText("could not open ZQ_S0_SUB_TYPES"));
    EXPECT_THAT(myStation.Log(), Not(HasText("is_amend field added")));
    EXPECT_TRUE(Database().FindColumn("ZQ_REVISIONS", "ap_date"));

    // Releases the lock, so the next check can add the column that was put off.
    editing.reset();
    DoStructCheck(mine.app, Database());
    EXPECT_TRUE(Database().FindColumn("ZQ_S0_SUB_TYPES", "is_amend"));
}

TEST_F(OlderDatabase, CountersRiseAboveTheIdsInUseAndNeverFall) {
    for (int tariff = 1; tariff <= 4; ++tariff) {
        ApprovedRow accepted;
        accepted.sect_id = 40;
        In(tariff, accepted);
    }
    // Proposed sections draw on the same counter, so their ids count as well as those of approved
    // ones.
    ProposedRow proposed;
    proposed.sect_id = 45;
    In(2, proposed);
    In(4, AttachmentRow{.file_id = 7});
    const auto locked = In(1, IdCounterRow{.ref_str = "SECTION", .next_id = 5});
    In(2, IdCounterRow{.ref_str = "SECTION", .next_id = 30});
    In(3, IdCounterRow{.ref_str = "SECTION", .next_id = 60});
    // A counter that a colleague holds is passed over, not waited for.
    const auto lock = colleague.Database().LockRow(IdCounterRow::kTable, locked.recno);

    SetMaxIDs(mine.app, Database());

    // Tariff 1 keeps 5 because its counter is locked. Tariff 2 goes from 30 to 46, one above the
    // proposed 45. Tariff 3 keeps 60, already above 40. Tariff 4 had no counters and gets 41 for
    // sections and 8 for attachments.
    EXPECT_THAT((std::vector{Counter(1, "SECTION"), Counter(2, "SECTION"), Counter(3, "SECTION"),
                             Counter(4, "SECTION"), Counter(4, "ATTACHMENT")}),
                ElementsAre(5, 46, 60, 41, 8));
}

}  // namespace
}  // namespace zq
