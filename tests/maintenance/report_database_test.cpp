/*
 * Copies the tariff database into a report database and reads the result back through ODBC, as an
 * outside reporting tool would. The copy has its own table names, column names and status codes,
 * so the tests compare what a query returns with what was stored. Others check that an earlier
 * copy survives a refusal, a reader or a full disk, and is replaced only by a complete one.
 */
#include "maintenance/report_database.h"

#include "platform/os/files.h"
#include "support/faults.h"
#include "support/shared_tariff.h"

namespace zq {
namespace {

class ReportDatabase : public SharedTariff {
protected:
    QStringList ThroughOdbc(const QString& query) {
        // The query and the path are passed as $1 and $2, so the shell does not interpret quotes
        // or dollar signs in them; the second "sh" only fills $0.
        return RunTool("sh", {"-c", R"(echo "$1" | isql -b -d'|' -k "Driver=SQLite3;Database=$2")", "sh",
                              query, path})
            .split('\n', Qt::SkipEmptyParts);
    }

    const QString destination = folder.Make("reports");
    const QString path = destination + "/ZEMBTARIFF_REPORT.DBC";
};

TEST_F(ReportDatabase, IsReadThroughOdbcWithItsOwnNamesAndCodes) {
    AddSections({"1.", "2."});
    Baseline();
    const FilingKey filing = OpenFiling();
    // The same code is translated by what it belongs to: Rejected comes out as 80 for this section
    // and as -1 for its filing.
    Set(ProposedRow::kTable, AtRow(Propose(filing, "1.").recno), {{"sect_status", StatusCode::Rejected}});
    Set(FilingRow::kTable, Of(filing), {{"revision_status", StatusCode::Rejected}});
    Set(ApprovedRow::kTable, Where("sect_num = '1.'"), {{"issuance_date", Day("2025-12-24")}});
    // A status of 100 has no counterpart in the report and comes out as -1.
    Set(TariffRow::kTable, Of(AddTariff("Tampered", 42)), {{"tariff_status", 100}});
    ASSERT_TRUE(
        Database().Transact([&] { Database().Delete(ApprovedRow::kTable, Where("sect_num = '2.'")); }));

    ASSERT_TRUE(MakeReportDatabase(mine, destination));

    EXPECT_THAT(prompter.Titles(), ElementsAre("Copy Completed"));
    EXPECT_THAT(
        ThroughOdbc("SELECT sect_num, section_status, effective_date, ZEMB_ord_date FROM zqr_sect_effective"),
        ElementsAre("1.|30|2026-01-01|2025-12-24"));
    EXPECT_THAT(ThroughOdbc("SELECT filing_id, filing_status FROM zqr_filing"),
                ElementsAre("1|20", "2|-1", "1|0"));
    EXPECT_THAT(ThroughOdbc("SELECT filing_id, section_status FROM zqr_sect_working"), ElementsAre("2|80"));
    EXPECT_THAT(ThroughOdbc("SELECT respondent_id, tariff_status FROM zqr_tariffs"),
                ElementsAre("41|30", "42|-1"));
    EXPECT_THAT(ThroughOdbc("SELECT type, count(*) FROM sqlite_master GROUP BY 1"),
                ElementsAre("index|22", "table|10"));
    // A column whose source does not exist would have no type.
    EXPECT_THAT(
        ThroughOdbc("SELECT c.name FROM sqlite_master m, pragma_table_info(m.name) c WHERE c.type = ''"),
        IsEmpty());
}

TEST_F(ReportDatabase, AnEarlierCopyGivesWayOnlyToACompleteOne) {
    ASSERT_TRUE(MakeReportDatabase(mine, destination));
    const QByteArray earlier = ReadFile(path);
    AddSection("1.");
    // Gives back the last title shown, which tells how the attempt ended; for No, that is the
    // question itself.
    const auto replace = [&](Answer answer) {
        prompter.WillAnswer(answer);
        MakeReportDatabase(mine, destination);
        return prompter.Titles().last();
    };

    EXPECT_EQ(replace(Answer::No), "Delete previous DB Copy");
    // No is preset, so the earlier copy is not given up without a deliberate choice.
    EXPECT_EQ(prompter.presets["Delete previous DB Copy"], Answer::No);
    // The attempt runs inside the callback because the earlier copy is still being read at that
    // moment, which keeps it from being deleted.
    Container::OpenPackage(path, clock).ForEachRecord("zqr_tariffs", {}, [&](const Record&) {
        EXPECT_EQ(replace(Answer::Yes), "Cannot delete existing DB Copy");
    });
    {
        const FullDisk full(30'000);
        EXPECT_FALSE(DBReportCopy(mine, destination));
    }
    EXPECT_EQ(ReadFile(path), earlier);
    // The listing includes "." and "..", so three entries mean the earlier copy and no
    // half-written file.
    EXPECT_THAT(QDir(destination).entryList(), SizeIs(3));

    EXPECT_EQ(replace(Answer::Yes), "Copy Completed");
    EXPECT_THAT(ThroughOdbc("SELECT sect_num FROM zqr_sect_effective"), ElementsAre("1."));
}

TEST_F(ReportDatabase, AnEarlierCopyIsFoundHoweverItsNameIsSpelled) {
    for (const char* spelling : {"zembtariff_report.dbc", "Zembtariff_Report.DBC"}) {
        SCOPED_TRACE(spelling);
        // Each spelling gets a folder of its own, so the copy of one round is not found in the
        // next.
        const QString earlier = folder.Make(spelling) + "/copies";
        ASSERT_TRUE(QDir().mkpath(earlier));
        ASSERT_TRUE(MakeReportDatabase(mine, earlier));
        ASSERT_TRUE(QFile::rename(earlier + "/ZEMBTARIFF_REPORT.DBC", earlier + '/' + spelling));
        prompter.shown.clear();

        prompter.WillAnswer(Answer::Yes);
        ASSERT_TRUE(MakeReportDatabase(mine, earlier));

        EXPECT_THAT(prompter.Titles(), ElementsAre("Delete previous DB Copy", "Copy Completed"));
        // QDir ignores case in name filters by default, so a second copy in capitals would be
        // listed here too. The new copy takes over the spelling of the one it replaces.
        EXPECT_THAT(QDir(earlier).entryList({"*.dbc"}, QDir::Files), ElementsAre(spelling));
    }
}

TEST_F(ReportDatabase, EvenARefusedFolderIsRememberedForEveryone) {
    EXPECT_FALSE(MakeReportDatabase(mine, databaseFolder));

    EXPECT_THAT(prompter.Titles(), ElementsAre("Cannot use specified directory"));
    // The colleague's desktop sees the folder as well, so it is kept in shared data, and it is
    // stored although the copy was refused.
    EXPECT_EQ(LastReportFolder(colleague), databaseFolder);
}

}  // namespace
}  // namespace zq
