/*
 * Runs the update made at program start, dbmodcheck, against tables laid in the program's folder,
 * and judges it by the rows, the log, the prompts and the files still waiting. A test delivers its
 * tables and calls Start, which runs the update on a closed database and reopens it for the
 * checks. Tables such as S0PROGRAMS disappear once applied and stay after a failure, so that the
 * next start can retry. The sysmod table stays even after success, so its operations must bear
 * repetition. The CleanOut fixture covers the operation that empties the company's tables, with
 * its question and its backup.
 */
#include "maintenance/upgrade.h"

#include "framework/database_version.h"
#include "maintenance/archive.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "support/foreign_table.h"
#include "support/shared_tariff.h"

namespace zq {
namespace {

class Upgrade : public SharedTariff {
protected:
    // The rows are Python source for a sequence of tuples, hence None, date(...) and the f-strings
    // below. A single row needs its trailing comma, or it would not be a sequence of rows.
    void Deliver(const QString& stem, const QString& fields, const QString& rows) {
        WriteForeignTable(mine.app.Path(stem + ".dbf"), fields, rows);
    }

    /// Rows of operation, lowest version, version to set, last day, condition, arguments and company.
    void Order(const QString& rows) {
        Deliver(
            "sysmod",
            "operation C(20); dbvermin C(8); dbverset C(8); dvalid D; evalcond C(80); othermisc M; respid I",
            rows);
    }

    // The database is closed first, and dbmodcheck must leave it closed. Reopening it here lets a
    // test query straight after the call. The callback stands for the offer of a backup: it counts
    // each offer and makes the backup only if makesBackup is set.
    void Start() {
        mine.CloseDatabase();
        EXPECT_TRUE(dbmodcheck(mine, [&] {
            ++backupsOffered;
            if (makesBackup) {
                CreateBackup(mine);
            }
        }));
        EXPECT_FALSE(mine.HasDatabase());
        mine.OpenDatabase(containerPath);
    }

    // Only the first column is kept, so queries join several fields with || to check them
    // together.
    QStringList Rows(const char* sql) {
        QStringList rows;
        for (const auto& row : Database().Query(sql)) {
            rows << row[0].ToText();
        }
        return rows;
    }

    // Snapshot for comparing before and after. The catalogue is added by name, so a change to
    // stored code counts as well.
    std::vector<Record> Everything() {
        std::vector<Record> records;
        for (const QString& table : Database().Tables() + QStringList{Container::kCatalogue}) {
            Database().ForEachRecord(table, {}, [&](const Record& row) { records.push_back(row); });
        }
        return records;
    }

    // A table with a memo field (type M) has a second file, .fpt, so it counts twice here.
    QStringList Waiting() {
        return FilesIn(mine.app.cStartDir, "*.dbf") + FilesIn(mine.app.cStartDir, "*.fpt");
    }

    // Never reset, so it adds up over all calls of Start in a test.
    int backupsOffered = 0;
    bool makesBackup = true;
};

TEST_F(Upgrade, AppliesEveryUpdateTableAndChangesNothingTheSecondTime) {
    const auto deliverAll = [&] {
        Deliver(
            "S0SPUPDATES", "objectid I; objecttype C(10); objectname C(40); code M",
            "(3, 'Database', 'StoredProceduresSource', 'new'), (4, 'Database', 'StoredProceduresObject', 'x')");
        Deliver("s0codes", "tbl_ref C(32); fld_ref C(32); code_val1 C(4); code_desc C(30); extra L",
                "('GENERIC', 'PRIV_CAT', 'P', 'Públic', True)");
        Deliver("S0PROGRAMS", "prog_code C(2); prog_desc C(20)", "('E', 'Electric'), ('O', 'Oil')");
        Deliver("S0RESPTBL", "respondent N(6,0); responden2 C(40); ZQregion C(4)",
                "(41, 'Renamed', 'NE'), (99, 'Stranger', 'SW')");
        Deliver("S0SUBTYPES", "sub_id I; sub_title C(20); dstart D",
                "(1, 'Kept', date(2026, 1, 2)), (50, 'Added', None)");
        Deliver("S0ATTDEFS", "att_id I; sub_type I; isrequired L", "(11, 1, False), (501, 50, True)");
        Deliver("S0CATCHALL", "item_val C(30); other M", "('TX RPT', 'template'),");
        WriteFile(mine.app.Path("ZQSPECIAL.dbf"), "not read");
    };
    // The delivery brings new code for object 4 too, but the stored code must win; only object 3
    // is replaced.
    const Value compiled = Database().Get(Container::kCatalogue, "code", Where("objectid = 4"));
    // A company without a number, which the update is expected to remove.
    Add(CompanyRow{.respondent_name = "no id"});
    Add(CatchAllRow{.item_val = "DB REPORT", .other = "ours"});
    Set(ApprovedRow::kTable, AtRow(AddTitlePage().recno),
        {{"sect_num", "Cover Page"}, {"sect_title", "A Cover Page"}});
    Set(FilingRow::kTable, {}, {{"revision_title", "Baseline Approval Request"}});
    deliverAll();

    Start();

    EXPECT_THAT(Waiting(), IsEmpty());
    EXPECT_THAT(Rows("SELECT code FROM DBC_CATALOGUE WHERE objectid IN (3, 4)"),
                ElementsAre("new", compiled.ToText()));
    EXPECT_THAT(Rows("SELECT code_desc FROM ZQ_S0_CODES"), ElementsAre("Públic"));
    EXPECT_THAT(Rows("SELECT prog_code FROM ZQ_S0_PROGRAMS"), ElementsAre("E", "O"));
    // One row remains: company 41 has its new name and region and keeps its program code. Company
    // 99 is not added, and the row without a number is gone.
    EXPECT_THAT(Rows("SELECT respondent_name || ZQregion || prog_code FROM ZQ_S0_RESPONDENT_ID"),
                ElementsAre("RenamedNEG"));
    // In SQL, joining a null with || gives null, so "Added0" also shows that a missing dstart is
    // stored as blank text.
    EXPECT_THAT(Rows("SELECT sub_title || is_new || dstart FROM ZQ_S0_SUB_TYPES"),
                ElementsAre("Kept12026-01-02", "Added0"));
    EXPECT_THAT(Rows("SELECT att_id || '/' || isrequired FROM ZQ_S0_ATT_DEFS"), ElementsAre("11/0", "501/1"));
    EXPECT_THAT(Rows("SELECT other FROM ZQ_S0_CATCHALL"), ElementsAre("ours", "template"));
    EXPECT_THAT(Rows("SELECT sect_num || '/' || sect_title FROM ZQ_APPROVED"),
                ElementsAre("Title Page/A Title Page"));
    EXPECT_THAT(Rows("SELECT revision_title FROM ZQ_REVISIONS"), ElementsAre("Baseline Acceptance Request"));

    // The same delivery on an updated database must come out identical, so no step may add rows or
    // alter values twice.
    const auto once = Everything();
    deliverAll();
    Start();
    EXPECT_EQ(Everything(), once);
}

TEST_F(Upgrade, ATableThatIsDamagedOrMeetsALockChangesNothingAndStays) {
    // This table is sound and fails only through the lock below; the next three are damaged, each
    // in its own way.
    Deliver("S0SUBTYPES", "sub_id I; sub_title C(20)", "(1, 'Changed'), (50, 'Added')");
    Deliver("S0ATTDEFS", "another I", "(1,),");
    Deliver("S0CATCHALL", "item_val C(30); other M", "('A', 'short'), ('B', 'x' * 900)");
    // The cut leaves too few bytes for the 900-character memo. One unreadable memo must stop the
    // whole table, including the row with a short one.
    QFile::resize(mine.app.Path("S0CATCHALL.fpt"), 900);
    WriteFile(mine.app.Path("S0CODES.dbf"), "garbage");
    const QStringList delivered = Waiting();
    const auto before = Everything();
    // Kept in an optional so that the lock can be released in mid-test, before the second start.
    std::optional lock = ColleagueLocks(FilingTypeRow::kTable, 3);

    Start();

    EXPECT_EQ(Everything(), before);
    EXPECT_EQ(Waiting(), delivered);
    EXPECT_EQ(myStation.Log().count("     Could not open the ZQ_S0_SUB_TYPES table"), 2);
    // One entry for each damaged table: S0ATTDEFS, S0CATCHALL and S0CODES.
    EXPECT_EQ(myStation.Log().count("cannot be used"), 3);

    lock.reset();
    Start();
    EXPECT_EQ(Database().Count(FilingTypeRow::kTable), 2);
}

// A lock file lost while the steps run refuses every change from then on. The steps left are not run, so that
// none is refused in its turn; none blames a colleague or the table, the title fix's refusal does not end the
// program, nothing is told here (the opening for work that follows tells what it meets), and every update
// table from that step on stays for the next start.
TEST_F(Upgrade, ALockFileLostMidwayLeavesTheStepsLeftForTheNextStartAndBlamesNobody) {
    colleague.CloseDatabase();
    const QString lockFile = containerPath + LockFile::kSuffix;
    const auto deliverAll = [&] {
        Deliver("S0SPUPDATES", "objectid I; objecttype C(10); objectname C(40); code M",
                "(3, 'Database', 'StoredProceduresSource', 'new'),");
        Deliver("S0PROGRAMS", "prog_code C(2); prog_desc C(20)", "('E', 'Electric'), ('O', 'Oil')");
        // Two operations, so that a second refusal would show in the log if the steps went on
        // after the loss.
        Order(
            "('ATT DEF MOD', '', '', None, '', '</DEL LIST>11<DEL LIST/>', 0),"
            "('ATT DEF MOD', '', '', None, '', '</DEL LIST>12<DEL LIST/>', 0)");
        WriteFile(mine.app.Path("ZQSPECIAL.dbf"), "not read");
        // Set again for each case, because the second start of the case before has already
        // corrected the title.
        Set(FilingRow::kTable, {}, {{"revision_title", "Baseline Approval Request"}});
    };
    const auto waiting = [&] {
        QStringList names;
        for (const QString& path : Waiting()) {
            names << QFileInfo(path).fileName();
        }
        return names;
    };
    // The lists shrink as the loss comes later: a table leaves once its step is done, so
    // S0SPUPDATES is gone in the second case and S0PROGRAMS in the third.
    const struct {
        const char* step;  ///< The start of its wait text, when the lock file goes.
        QStringList left;  ///< The update tables that stay.
    } cases[] = {
        {"Performing update of database metadata",
         {"S0PROGRAMS.dbf", "S0SPUPDATES.dbf", "S0SPUPDATES.fpt", "sysmod.dbf", "sysmod.fpt",
          "ZQSPECIAL.dbf"}},
        {"Performing update of program codes",
         {"S0PROGRAMS.dbf", "sysmod.dbf", "sysmod.fpt", "ZQSPECIAL.dbf"}},
        {"Preparing for System Data modifications", {"sysmod.dbf", "sysmod.fpt", "ZQSPECIAL.dbf"}},
        {"Performing Mods and updates", {"sysmod.dbf", "sysmod.fpt", "ZQSPECIAL.dbf"}},
    };
    for (const auto& [step, left] : cases) {
        SCOPED_TRACE(step);
        deliverAll();
        prompter.shown.clear();
        // The log grows over all cases, so only the part added since this point is searched.
        const QString logBefore = myStation.Log();
        prompter.progressing = [&](const QString& text) {
            if (text.startsWith(step)) {
                QFile::remove(lockFile);
            }
        };

        Start();

        // Must be cleared before the second start, or the lock file would be removed again.
        prompter.progressing = {};
        const QString log = myStation.Log().mid(logBefore.size());
        EXPECT_THAT(prompter.Titles(), IsEmpty());
        EXPECT_EQ(log.count("Lock file removed or replaced, no change is saved: " +
                            QDir::toNativeSeparators(lockFile)),
                  1);
        for (const char* blame :
             {"someone else", "in use", "Could not open", "Could not update", "Successfully processed"}) {
            EXPECT_THAT(log, Not(HasText(blame)));
        }
        EXPECT_THAT(waiting(), testing::UnorderedElementsAreArray(left));

        Start();
        // The rest is caught up in a single start, and only sysmod remains.
        EXPECT_THAT(waiting(), UnorderedElementsAre("sysmod.dbf", "sysmod.fpt"));
        EXPECT_EQ(Database().Count(AttachmentDefRow::kTable, Where("att_id IN (11, 12)")), 0);
        EXPECT_EQ(Filing({tariff, 1}).revision_title, "Baseline Acceptance Request");
    }
}

// The structure check is one of the steps: a lock file lost in its midst leaves the tables it has not reached
// as they are, blames none of them, and the next start brings them up to date.
TEST_F(Upgrade, ALockFileLostMidwayThroughTheStructureCheckBlamesNoTable) {
    colleague.CloseDatabase();
    const QString lockFile = containerPath + LockFile::kSuffix;
    const auto reshape = [&](const QString& table, const QString& statements) {
        ASSERT_TRUE(Database().Transact([&] { Database().ChangeStructure(table, statements); }));
    };
    // Four kinds of damage on either side of the loss: the column of ZQ_REVISIONS is restored
    // before it, the others must wait for the next start.
    reshape(FilingRow::kTable, "ALTER TABLE main.ZQ_REVISIONS DROP COLUMN ap_date");
    reshape(ApprovedRow::kTable, "ALTER TABLE main.ZQ_APPROVED DROP COLUMN image_id");
    reshape(
        FilingTypeRow::kTable,
        "ALTER TABLE main.ZQ_S0_SUB_TYPES DROP COLUMN dstart; ALTER TABLE main.ZQ_S0_SUB_TYPES DROP COLUMN dend");
    reshape(ApprovedRow::kTable, "DROP INDEX main.ZQ_APPROVED_outline");
    prompter.progressing = [&](const QString& text) {
        // Picks a moment inside the check, after ZQ_REVISIONS and before ZQ_APPROVED.
        if (text.contains("User-text field")) {
            QFile::remove(lockFile);
        }
    };

    Start();

    prompter.progressing = {};
    const QString log = myStation.Log();
    EXPECT_THAT(log, Not(HasText("could not open")));
    EXPECT_EQ(log.count("Lock file removed or replaced, no change is saved"), 1);
    EXPECT_THAT(prompter.Titles(), IsEmpty());
    EXPECT_TRUE(Database().FindColumn(FilingRow::kTable, "ap_date")) << "reached before the loss";
    EXPECT_FALSE(Database().FindColumn(ApprovedRow::kTable, "image_id"));
    EXPECT_FALSE(Database().FindColumn(FilingTypeRow::kTable, "dstart"));

    Start();
    EXPECT_TRUE(Database().FindColumn(ApprovedRow::kTable, "image_id"));
    EXPECT_TRUE(Database().FindColumn(FilingTypeRow::kTable, "dstart"));
    EXPECT_EQ(Database()
                  .Query("SELECT count(*) FROM main.sqlite_master WHERE name = 'ZQ_APPROVED_outline'")
                  .at(0)
                  .at(0)
                  .ToInt(),
              1);
}

TEST_F(Upgrade, DoesNothingWithoutItsDatabase) {
    WriteFile(mine.app.Path("ZQSPECIAL.dbf"), "");
    // No location at all, then a folder that holds no database. Neither may log anything or use up
    // the waiting table.
    for (const QString& location : {QString(), folder.Make("empty")}) {
        mine.app.SetInfo("DB LOC", location);
        Start();
    }
    EXPECT_EQ(myStation.Log(), "");
    EXPECT_THAT(Waiting(), SizeIs(1));
}

TEST_F(Upgrade, AnOperationRunsOnlyWithinItsVersionsItsDateAndItsCondition) {
    ASSERT_TRUE(Database().Transact([&] { SetDBVersion(Database(), 1.1); }));
    // With the database at 1.10, row 11 runs because 1.10 is its lowest version, while row 21 is
    // shut out because its version to set is already reached and row 31 because it starts at 1.11.
    // A last day of 9 March still counts and one of 8 March is over. Row 51 has a false condition,
    // row 61 one that cannot be parsed, and row 71 no limits.
    Order(R"(*[('att def mod', low, high, last, condition, f'</DEL LIST>{id}<DEL LIST/>', 0)
               for id, low, high, last, condition in [
        (11, '1.10', '1.11', date(2026, 3, 9), 'ndbver = 1.1'),
        (21, '1.00', '1.10', None, ''),
        (31, '1.11', '', None, ''),
        (41, '', '', date(2026, 3, 8), ''),
        (51, '', '', None, 'respid > 0'),
        (61, '', '', None, 'nonsense('),
        (71, '', '', None, '')]])");

    Start();

    // Definitions are marked as deleted, not removed. The main. prefix reaches the stored table
    // with its marked rows, which a plain Count leaves out.
    EXPECT_THAT(Rows("SELECT att_id FROM main.ZQ_S0_ATT_DEFS WHERE deleted"), ElementsAre("11", "71"));
    EXPECT_THAT(myStation.Log(), HasText("Row 6 was skipped. The condition cannot be understood"));
    EXPECT_THAT(Waiting(), SizeIs(2));
}

TEST_F(Upgrade, AttachmentsGoWithTheirDefinitionsFromTheGivenMoment) {
    const auto attach = [&](const char* name, int definition, QTime loaded) {
        Add(AttachmentRow{
            .r_att_id = definition, .inc_filename = name, .inc_time_loaded = {Day("2026-02-01"), loaded}});
    };
    // One minute before the given moment and exactly on it: 13:29 stays and 13:30 goes, so the
    // limit itself is included.
    attach("early", 31, QTime(13, 29));
    attach("late", 31, QTime(13, 30));
    attach("users", 0, QTime(15, 0));
    attach("bad date", 41, QTime(15, 0));
    attach("undated", 51, QTime(1, 0));
    // The list "32, 31," has a blank and a trailing comma to cope with. A date that cannot be read
    // ("soon") deletes no attachments, whereas an empty one sets no limit and deletes them all.
    Order(R"(*[('ATT DEF MOD', '', '', None, '',
                f'</DEL LIST>{ids}<DEL LIST/></DEL FROM REVISIONS>Y<DEL FROM REVISIONS/>'
                f'</DEL ATTACH DATE>{since}<DEL ATTACH DATE/>', 0)
               for ids, since in [('32, 31,', '2/1/2026 1:30 PM'), ('41', 'soon'), ('51', '')]])");

    Start();

    EXPECT_THAT(Rows("SELECT inc_filename FROM ZQ_REVISION_ATTACH WHERE inc_filename <> ''"),
                ElementsAre("early", "users", "bad date"));
}

TEST_F(Upgrade, ANewProgramResetsOnlyUnsentBaselines) {
    Baseline();
    // Copied before the second tariff is added, so that the filing already sent can still be
    // addressed.
    const TariffKey sent = tariff;
    const int sentType = Filing({sent, 1}).submission_type;
    const TariffKey unsent = AddTariff("Second");
    // Lower case and a list, against " E " in the order: the match has to ignore case and blanks
    // and look at each code.
    Add(FilingTypeRow{.sub_id = 70, .prog_code = "o,e", .is_init = true});
    Add(AttachmentDefRow{.att_id = 701, .sub_type = 70});
    Order("('COMP PROG', '', '', None, '', '</PROG CODE> E <PROG CODE/>', 41),");

    Start();

    // UNION drops duplicates, so a single "E" means that every tariff and every company has it.
    EXPECT_THAT(Rows("SELECT prog_code FROM ZQ_TARIFFS UNION SELECT prog_code FROM ZQ_S0_RESPONDENT_ID"),
                ElementsAre("E"));
    // The sent baseline keeps its type, while the unsent one moves to type 70 and its attachment
    // list is rebuilt from definition 701.
    EXPECT_EQ(Filing({sent, 1}).submission_type, sentType);
    EXPECT_EQ(Filing({unsent, 1}).submission_type, 70);
    EXPECT_THAT(Rows("SELECT r_att_id FROM ZQ_REVISION_ATTACH WHERE tariff_id = 2"), ElementsAre("701"));

    const auto once = Everything();
    Start();
    EXPECT_EQ(Everything(), once);
}

class CleanOut : public Upgrade {
protected:
    CleanOut() {
        // Two sections, an absent colleague and an order to raise the version from 1 to 2 while
        // emptying the tables. The second operation must never run: at version 1 its condition
        // fails, and at 2 its upper bound is reached. It could slip through only if the two were
        // judged by different versions.
        AddSections({"1.", "2."});
        colleague.CloseDatabase();
        Order(
            "('DEL ALL TAR', '1', '2', None, '', '', 0),"
            "('ATT DEF MOD', '', '2', None, 'ndbver > 1', '</DEL LIST>11<DEL LIST/>', 0)");
    }

    // The version is a parameter because an operation can be passed over and still raise it.
    void ExpectUntouched(double version = 1) {
        EXPECT_THAT(Numbers(), SizeIs(2));
        EXPECT_EQ(Database().Count(TariffRow::kTable), 1);
        EXPECT_EQ(GetDBVersion(Database()), version);
    }
};

TEST_F(CleanOut, EmptiesTheCompanyTablesAfterABackupAndRaisesTheVersion) {
    const int definitions = Database().Count(AttachmentDefRow::kTable);
    // With 20 on record, one more refusal uses up the last skip, and the message says 0 remain.
    mine.app.SetInfo("TAR DEL SKIPS", "20");
    prompter.WillAnswer(Answer::No);
    Start();
    EXPECT_THAT(prompter.LastText(), HasText("ignored 0 more times"));
    ExpectUntouched();

    Start();  // no longer asks
    // A further start at version 2 finds nothing to do: the titles checked next cover all three
    // starts and hold just one question and one backup.
    Start();

    EXPECT_THAT(prompter.Titles(), ElementsAre("Deleting all Tariffs in local database", "Backup created"));
    EXPECT_EQ(prompter.presets["Deleting all Tariffs in local database"], Answer::No);
    // Each constant shows up if its table has any row. The main. prefix means that rows merely
    // marked as deleted would count too.
    EXPECT_THAT(Rows("SELECT 1 FROM main.ZQ_APPROVED UNION SELECT 2 FROM main.ZQ_TARIFFS UNION "
                     "SELECT 3 FROM main.ZQ_REVISIONS UNION SELECT 4 FROM main.ZQ_S0_ID_ASSIGN"),
                IsEmpty());
    EXPECT_EQ(Database().Count(AttachmentDefRow::kTable), definitions);
    EXPECT_EQ(GetDBVersion(Database()), 2);
    EXPECT_EQ(mine.app.Info("TAR DEL SKIPS"), "0");
}

TEST_F(CleanOut, CanBeCalledOffWhenNoBackupWasMade) {
    makesBackup = false;
    prompter.WillAnswer(Answer::Yes);
    // The first answer agrees to the deletion, the second declines to go on without a backup.
    prompter.WillAnswer(Answer::No);

    Start();

    EXPECT_EQ(prompter.Titles().last(), "Database Backup File not found");
    EXPECT_EQ(prompter.presets["Database Backup File not found"], Answer::No);
    EXPECT_EQ(mine.app.Info("TAR DEL SKIPS"), "");
    ExpectUntouched();
}

TEST_F(CleanOut, EmptiesNothingWhileAColleagueHasTheDatabaseOpen) {
    prompter.WillAnswer(Answer::Yes);
    // Called directly, because here the colleague must enter between the backup and the deletion.
    std::ignore = dbmodcheck(mine, [&] {
        CreateBackup(mine);
        colleague.OpenDatabase(containerPath);
    });

    Start();

    // The callback above does not count, so 0 speaks for Start alone: with the colleague still in,
    // not even a backup is offered.
    EXPECT_EQ(backupsOffered, 0);
    ExpectUntouched();
}

TEST_F(CleanOut, AFalseConditionAsksNothingAndOnlyRaisesTheVersion) {
    // Takes the place of the sysmod table written by the constructor.
    Order("('DEL ALL TAR', '1', '2', None, 'respid = 7', '', 0),");

    Start();

    EXPECT_EQ(backupsOffered, 0);
    ExpectUntouched(2);
}

}  // namespace
}  // namespace zq
