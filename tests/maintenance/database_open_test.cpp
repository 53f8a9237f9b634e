/*
 * Starts the program over and over against one shared database and checks whether it runs, runs
 * restricted or ends. Restart closes the database, forgets the context and calls OpenForRun, while
 * the settings of the application stay, so a test prepares a start by changing settings, files or
 * the database beforehand. OpenForRun also returns true for a restricted run; lAppOK2Run and
 * HasDatabase tell the two apart. Later tests take the lock file away from under open desktops and
 * follow how the database is regained, and the last one covers the installation of a staged
 * starter at exit.
 */
#include "maintenance/database_open.h"

#include "framework/start_checks.h"
#include "maintenance/program_run.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "support/shared_tariff.h"
#include "tariff/current_tariff.h"
#include "tariff/schema.h"

namespace zq {
namespace {

using namespace std::chrono_literals;

class ProgramStart : public SharedTariff {
protected:
    /// As the next run of the program does.
    bool Restart() {
        mine.CloseDatabase();
        // Emptied so that the tariff found after the start can come only from what was stored, not
        // from the run before.
        mine.context = {};
        return OpenForRun(mine, [] {});
    }

    // Sets the marker's age through its modification time, counted back from the test's clock, so
    // no test has to wait. The file must be open when setFileTime is called. A second call reuses
    // the same file and gives it a new age.
    QString MarkBusy(std::chrono::milliseconds ago) {
        QFile marker(databaseFolder + "/ZEMBTARIFFmaint.nfo");
        EXPECT_TRUE(marker.open(QIODevice::WriteOnly) &&
                    marker.setFileTime(clock.Exact().addMSecs(-ago.count()), QFile::FileModificationTime));
        return marker.fileName();
    }
};

TEST_F(ProgramStart, ReturnsToTheLastTariffOrElseToTheFirst) {
    const TariffKey last = AddTariff("Oil Tariff");
    SetTariffData(mine, last);
    ASSERT_TRUE(Restart());
    EXPECT_EQ(mine.context.CurrentTariff(), last);

    // No tariff belongs to this respondent, so the start falls back to the first one, and does so
    // without a message.
    mine.app.SetInfo("PREV RESP", "999");
    ASSERT_TRUE(Restart());
    EXPECT_EQ(mine.context.CurrentTariff(), tariff);
    EXPECT_THAT(prompter.Titles(), IsEmpty());
}

TEST_F(ProgramStart, WaitsForAFreshBusyMarkerAndRemovesAStaleOne) {
    // At exactly 180 seconds the marker still counts as fresh. Retry looks again and meets it a
    // second time, and Cancel then ends the start.
    MarkBusy(180s);
    prompter.WillAnswer(Answer::Retry);
    prompter.WillAnswer(Answer::Cancel);
    EXPECT_FALSE(Restart());
    EXPECT_THAT(prompter.LastText(), HasText("currently unavailable"));

    const QString marker = MarkBusy(181s);
    EXPECT_TRUE(Restart());
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(ProgramStart, AMarkerIsAgedToTheMillisecond) {
    // Late in a second, where a clock in whole seconds would make the marker look younger than it is.
    clock.now = clock.now.addMSecs(900);
    // With the clock 900 ms into a second, a marker 180.001 s old carries a time 899 ms into its
    // own. Measured from the whole second, its age would come out as 179.101 s and it would pass
    // for fresh.
    const struct {
        std::chrono::milliseconds age;
        bool stale;
    } markers[] = {{180s, false}, {180s + 1ms, true}, {180s + 500ms, true}, {181s, true}};
    for (const auto& [age, stale] : markers) {
        SCOPED_TRACE(age.count());
        // A stale marker raises no question, so an answer queued for it would be left over for a
        // later case.
        if (!stale) {
            prompter.WillAnswer(Answer::Cancel);
        }
        const QString marker = MarkBusy(age);

        EXPECT_EQ(Restart(), stale);

        EXPECT_EQ(QFile::exists(marker), !stale);
        EXPECT_EQ(prompter.Titles().contains("Database currently 'busy' "), !stale);
        // A fresh marker survives the start, so it is removed here, and the prompts are cleared
        // for the next case to see only its own.
        QFile::remove(marker);
        prompter.shown.clear();
    }
}

TEST_F(ProgramStart, EndsWhileAColleagueKeepsTheTitleFixFromItsRow) {
    const RecNo titlePage = AddTitlePage().recno;
    Set(ApprovedRow::kTable, AtRow(titlePage), {{"sect_num", "Cover Page"}});
    // The file is empty: that it lies in the program folder is enough to ask for the data update.
    WriteFile(mine.app.Path("ZQSPECIAL.dbf"), "");
    {
        // The colleague holds the row until the end of the block, so the first start cannot change
        // the title and ends.
        const auto editing = ColleagueLocks(ApprovedRow::kTable, titlePage);
        EXPECT_FALSE(Restart());
    }
    EXPECT_THAT(prompter.LastText(), HasText("A special data update modification could not be made"));

    // The test does not set up the update again, so the failed start must have left it pending for
    // this one.
    ASSERT_TRUE(Restart());
    EXPECT_EQ(Database().Get(ApprovedRow::kTable, "sect_num", AtRow(titlePage)).ToText(), "Title Page");
}

TEST_F(ProgramStart, AsksForAFolderThatIsNotSetOrHasMoved) {
    mine.app.SetInfo("DB LOC", "");
    // No folder is picked, as when the user cancels.
    prompter.WillPick(std::nullopt);
    EXPECT_FALSE(Restart());
    EXPECT_THAT(prompter.LastText(), HasText("location has not been set"));

    prompter.WillPick(databaseFolder);
    EXPECT_TRUE(Restart());

    // When a stored folder has gone, the start ends even though a new one is picked. The pick is
    // stored, however, so the start after it succeeds without asking.
    mine.app.SetInfo("DB LOC", folder.Path("gone"));
    prompter.WillPick(databaseFolder);
    EXPECT_FALSE(Restart());
    EXPECT_EQ(prompter.Titles().back(), "Access Permissions not Adequate");
    EXPECT_TRUE(Restart());
}

TEST_F(ProgramStart, OpensAPublishedContainerAndRefusesOneWithOtherProcedures) {
    const QString published = folder.Make("published");
    // The folder holds the container only under its published name, and the start has to find it
    // there.
    Database().Snapshot(PathIn(published, kPublishedContainerFile));
    mine.app.SetInfo("DB LOC", published);
    ASSERT_TRUE(Restart());
    EXPECT_TRUE(mine.app.lAppOK2Run);

    // After the restart, Database() is the published copy, so this change does not reach the
    // container that the colleague has open. The start compares the stored code and refuses to run
    // with any other.
    Set(Container::kCatalogue, Where("objectname = 'StoredProceduresObject'"), {{"code", "replaced"}});
    EXPECT_FALSE(Restart());
    EXPECT_THAT(prompter.Titles(), ElementsAre("Unauthorized Access"));
}

TEST_F(ProgramStart, AnOlderDatabaseIsBroughtUpToDateHoweverTheStartFindsIt) {
    // Plays an older release by dropping a column from whichever database is open at the time of
    // the call.
    const auto makeOlder = [&] {
        ASSERT_TRUE(Database().Transact([&] {
            Database().ChangeStructure(ApprovedRow::kTable,
                                       "ALTER TABLE main.ZQ_APPROVED DROP COLUMN user_text");
        }));
    };
    const auto isCurrent = [&] {
        return Database()
                   .Query(
                       "SELECT name FROM pragma_table_info('ZQ_APPROVED', 'main') WHERE name = 'user_text'")
                   .size() == 1;
    };

    makeOlder();
    mine.app.SetInfo("DB LOC", "");
    prompter.WillPick(databaseFolder);
    ASSERT_TRUE(Restart());
    EXPECT_TRUE(isCurrent()) << "a first start, in the folder chosen at its prompt";

    makeOlder();
    const QString published = folder.Make("published");
    // The snapshot is taken while the column is missing, so the published copy is an older
    // database as well.
    Database().Snapshot(PathIn(published, kPublishedContainerFile));
    mine.app.SetInfo("DB LOC", published);
    ASSERT_TRUE(Restart());
    EXPECT_EQ(Database().Path(), PathIn(published, kPublishedContainerFile));
    EXPECT_TRUE(isCurrent()) << "a folder that holds only the published container";
    // The published container is updated in place, and no second one appears beside it under the
    // ordinary name.
    EXPECT_THAT(QDir(published).entryList(QDir::Files), Not(Contains(kContainerFile)));
    EXPECT_THAT(prompter.Titles(), IsEmpty());
}

TEST_F(ProgramStart, RunsRestrictedWhenACoreTableIsMissing) {
    ASSERT_TRUE(Database().Transact(
        [&] { Database().ChangeStructure(CompanyRow::kTable, "DROP TABLE main.ZQ_S0_RESPONDENT_ID"); }));

    // The start succeeds but the run is restricted, as the flag below shows.
    EXPECT_TRUE(Restart());

    EXPECT_FALSE(mine.app.lAppOK2Run);
    EXPECT_THAT(myStation.Log(), HasText("ZQ_S0_RESPONDENT_ID could not be opened"));
}

TEST_F(ProgramStart, ADamagedOrEmptyContainerIsReportedWithTheWayBackAndLeftAsItIs) {
    const QString container = Database().Path();
    colleague.CloseDatabase();
    mine.CloseDatabase();
    // Read only after both desktops have closed the database, as closing a handle in this process
    // would drop SQLite's locks.
    const QByteArray whole = ReadFile(container);
    // SQLite itself reports the first two: half a file is malformed, and without the header in
    // page 1 it is not a database. It would accept an empty file as a new database, so that case
    // needs a check of its own.
    const struct {
        const char* name;
        QByteArray content;
        const char* reason;
    } damages[] = {{"cut in half", whole.left(whole.size() / 2), "malformed"},
                   {"page 1 zeroed", QByteArray(4096, '\0') + whole.mid(4096), "not a database"},
                   {"empty", {}, "is empty"}};
    for (const auto& [name, content, reason] : damages) {
        SCOPED_TRACE(name);
        WriteFile(container, content);
        // The log, the prompts and the flag are reset, so that each case is judged by its own
        // start and not by what the one before left behind.
        QFile::remove(myStation.app.Path(AppMisc::kLogFile));
        prompter.shown.clear();
        mine.app.lAppOK2Run = true;

        EXPECT_TRUE(Restart()) << "restricted, so that a backup can be restored";

        EXPECT_FALSE(mine.HasDatabase());
        EXPECT_FALSE(mine.app.lAppOK2Run);
        EXPECT_THAT(prompter.Titles(), ElementsAre("Database not Opened"));
        const QString text = prompter.LastText();
        EXPECT_THAT(text, HasText(QDir::toNativeSeparators(container)));
        EXPECT_THAT(text, HasText(reason));
        EXPECT_THAT(text, HasText("A backup of the database can be restored with \"Restore from Archive\""));
        // Only the first five lines of the message are looked for, as section counts from 0 to 4
        // inclusive.
        EXPECT_THAT(myStation.Log(), HasText(LogText(text.section('\n', 0, 4))));
        EXPECT_EQ(ReadFile(container), content);
    }
}

TEST_F(ProgramStart, ALostLockFileStopsEveryChangeUntilAllHaveOpenedTheDatabaseAgain) {
    const RecNo section = AddSection("1.").recno;
    const auto retitle = [&] {
        return Database().Transact([&] {
            Database().Update(ApprovedRow::kTable, AtRow(section), {{"sect_title", "Changed"}});
        });
    };
    // Desktops that have the file open keep the removed one, while a newcomer would create
    // another, and locks in the two would not exclude each other.
    QFile::remove(Database().Path() + LockFile::kSuffix);

    EXPECT_FALSE(retitle());
    EXPECT_THAT(prompter.Titles(), ElementsAre("Database Lock File Lost"));
    EXPECT_THAT(myStation.Log(), HasText("Lock file removed or replaced, no change is saved"));

    // The colleague still holds the lost lock file, so the database stays closed here until that
    // connection ends.
    EXPECT_TRUE(Restart()) << "restricted";
    EXPECT_FALSE(mine.HasDatabase()) << "while the colleague still works with the lost one";
    EXPECT_THAT(prompter.LastText(), HasText("was removed or replaced while other desktops had it open"));

    colleague.CloseDatabase();
    EXPECT_TRUE(Restart());
    EXPECT_TRUE(retitle());
}

// What kept the database from opening anew says nothing of the one that a restore opens in its place: a
// change refused there for a lock file lost in its turn is told by that loss, not by the old reason.
TEST_F(ProgramStart, AReasonNotToOpenAnewIsForgottenOnceARestoreOpensTheDatabase) {
    colleague.CloseDatabase();
    const QString away = databaseFolder + " moved";
    const auto retitle = [&] {
        return Database().Transact([&] {
            Database().Update(TariffRow::kTable, Of(tariff), {{"tariff_title", "Changed"}});
        });
    };
    // Moving the folder away for the length of one change makes the lock file count as lost,
    // although the same file is back afterwards.
    const auto folderAwayAndBack = [&] {
        ASSERT_TRUE(QDir().rename(databaseFolder, away));
        EXPECT_FALSE(retitle());
        ASSERT_TRUE(QDir().rename(away, databaseFolder));
    };
    folderAwayAndBack();
    ASSERT_TRUE(QFile::rename(containerPath, containerPath + " aside"));
    // Bytes that are no database give the attempt to regain it a reason to fail that has nothing
    // to do with the lock file.
    WriteFile(containerPath, QByteArray(8192, 'x'));
    mine.RegainDatabaseIfItOpens();
    ASSERT_TRUE(QFile::remove(containerPath));
    ASSERT_TRUE(QFile::rename(containerPath + " aside", containerPath));
    // The true container is back in place, and this call opens it as a restore would, which has to
    // clear the old reason.
    OpenReplacedDatabase(mine, [] {});
    ASSERT_TRUE(mine.HasUsableDatabase());
    folderAwayAndBack();
    prompter.shown.clear();

    EXPECT_FALSE(retitle());

    EXPECT_THAT(prompter.Titles(), ElementsAre("Database Lock File Lost"));
    // The folder is back, so the database can be opened anew and the change goes through.
    mine.RegainDatabaseIfItOpens();
    EXPECT_TRUE(retitle());
}

TEST_F(ProgramStart, AStagedStarterAdmitsTheStartAndGoesOnlyOnceItIsInstalled) {
    const QString staged = mine.app.Folder("specupdate") + "/ZQSTART";
    const QString starter = mine.app.Path("ZQSTART");
    WriteFile(staged, "#!/bin/sh\n");
    EXPECT_TRUE(AdmitStart(mine.app));

    // A folder in the starter's place makes the copy fail, and the staged file must then stay for
    // a later exit.
    QDir().mkdir(starter);
    RunExitSteps(mine.app);
    EXPECT_THAT(myStation.Log(), HasText("Could not copy the startup exe"));
    EXPECT_TRUE(QFile::exists(staged));

    QDir().rmdir(starter);
    WriteFile(starter, "old");
    // The signature has to move together with the starter it belongs to.
    WriteFile(staged + ".minisig", "the maker's signature, which tells its update number");
    RunExitSteps(mine.app);
    EXPECT_EQ(ReadFile(starter), "#!/bin/sh\n");
    EXPECT_TRUE(QFileInfo(starter).isExecutable());
    EXPECT_EQ(ReadFile(starter + ".minisig"), "the maker's signature, which tells its update number");
    EXPECT_THAT(FilesIn(mine.app.Folder("specupdate")), IsEmpty());
    // The start was admitted because of the staged starter, which is now gone.
    EXPECT_FALSE(AdmitStart(mine.app));
}

}  // namespace
}  // namespace zq
