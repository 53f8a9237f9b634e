/*
 * Drives the built main program on a virtual display, finding windows by title and pressing keys
 * as a user would, and judges it by its exit code, its log and the files it leaves. MainProgram
 * starts it with or without the starter's file and waits for log lines to know how far it has
 * come. HostileReply adds a local web server that plays ZEMB and serves spoilt answers to a
 * filing.
 */
#include "framework/start_checks.h"
#include "platform/os/files.h"
#include "platform/os/scratch.h"
#include "platform/tables/copying.h"
#include "platform/zip/zip.h"
#include "support/display.h"
#include "support/project_paths.h"
#include "support/shared_tariff.h"
#include "support/stand_in.h"
#include "tariff/schema.h"

namespace zq {
namespace {

constexpr auto kMainWindow = "^ZEMB Tariff System v[0-9.]+";
// Must match the program's log letter for letter, since StartAndWait() waits for it.
constexpr auto kRunning = "initialzed successfully";
constexpr auto kExitLine = " - Exiting ZEMBTARIFF.EXE\r\n";

/// The real program, installed in my program folder.
class MainProgram : public SharedTariff {
protected:
    MainProgram() { EXPECT_TRUE(QFile::copy(BuildPath("bin/ZEMBTARIFF"), program)); }

    QProcess& StartAsTheStarterDoes() {
        // Leaves the file by which the program recognises a start through the starter. A launch
        // without it ends in "Invalid Program Start".
        SeqFileCreate(mine.app);
        return display.Launch(program);
    }

    QProcess& StartAndWait() {
        QProcess& process = StartAsTheStarterDoes();
        // A line left in the log by an earlier run would end this wait at once, so a test that
        // starts the program repeatedly has to remove the log in between.
        Await("the start", [&] { return myStation.Log().contains(kRunning); });
        return process;
    }

    /// Leaves the program from its menu, and expects a clean end after a start that checked the structure.
    void ExitAfterTheStructureCheck(QProcess& process) {
        display.TurnTo(kMainWindow);
        display.Press({"alt+f", "x"});
        display.Close("Exiting Application", {"y"});
        // Waits for the process to end, so the log read next is complete.
        EXPECT_EQ(ExitCode(process), 0);
        EXPECT_THAT(myStation.Log(), testing::AllOf(HasText("Attempting to Check DB structure items"),
                                                    Not(HasText("AERROR Contents:"))));
    }

    static int ExitCode(QProcess& process) {
        // The state is asked first because waitForFinished() returns false for a process that has
        // already ended. A crash or a timeout gives -1, which no test expects.
        const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished();
        return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    const QString program = mine.app.Path("ZEMBTARIFF");
    VirtualDisplay display;
};

TEST_F(MainProgram, RefusesAStartThatDidNotComeThroughTheStarter) {
    QProcess& process = display.Launch(program);

    display.Close("Invalid Program Start");

    EXPECT_EQ(ExitCode(process), 1);
    // The pattern covers the whole log: two empty lines and the heading, with no exit line after
    // it.
    EXPECT_TRUE(
        myStation.Log().contains(QRegularExpression("^\r\n\r\n.* - ZEMB Tariff System v[0-9.]+\r\n$")));
}

TEST_F(MainProgram, TurnsASecondInstanceAwayAndLogsItsOwnExit) {
    const QString leftover = mine.app.Path("curSRVFILES.dbf");
    WriteFile(leftover, "");
    // The working folders of a reader of documents: one that a killed run left, and one still in use.
    const QString temporary = folder.Make("temporary");
    // Set before the launch, so that the program looks for old working folders here and not in the
    // real temporary folder.
    display.SetEnvironment("TMPDIR", temporary);
    const QString abandoned = temporary + "/ZQ-word-Ab12Cd";
    ASSERT_TRUE(QDir().mkpath(abandoned));
    WriteFile(abandoned + "/1.doc", "text");
    const ProgramScratch inUse("word", temporary);
    // Both owner files get the same age of one day, so age cannot tell the folders apart; what
    // differs is that inUse is still held by this process. Opening for writing also creates the
    // file in the abandoned folder.
    for (const QString& owner : {abandoned + "/.owner", inUse.FilePath(".owner")}) {
        QFile file(owner);
        ASSERT_TRUE(
            file.open(QIODevice::ReadWrite) &&
            file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    QProcess& first = StartAndWait();
    EXPECT_FALSE(QFile::exists(abandoned));
    EXPECT_TRUE(QFile::exists(inUse.FilePath(".owner")));

    QProcess& second = StartAsTheStarterDoes();
    display.Close("Program already running");
    EXPECT_EQ(ExitCode(second), 1);
    // The refused start has used up the starter's file, so it cannot serve for another start.
    EXPECT_FALSE(SeqFileCheck(mine.app));
    // Both instances write to one log. The exit line may appear only when the first one leaves, so
    // it is checked as absent here and as the last line below.
    EXPECT_THAT(myStation.Log(), Not(HasText(kExitLine)));

    display.TurnTo(kMainWindow);
    display.Press({"alt+f", "x"});
    display.Close("Exiting Application", {"y"});
    EXPECT_EQ(ExitCode(first), 0);
    EXPECT_TRUE(myStation.Log().endsWith(kExitLine));
    EXPECT_FALSE(QFile::exists(leftover));
}

TEST_F(MainProgram, StaysOutOfABusyDatabase) {
    // The presence of this file in the database folder is what makes the database count as busy.
    WriteFile(databaseFolder + "/ZEMBTARIFFmaint.nfo", "");
    QProcess& process = StartAsTheStarterDoes();

    display.Close("Database currently 'busy'", {"Escape"});
    display.Close("System Shutdown");

    EXPECT_EQ(ExitCode(process), 1);
    // The program closed down in order, with its exit line, but never reported itself as running.
    EXPECT_THAT(myStation.Log(), testing::AllOf(HasText(kExitLine), Not(HasText(kRunning))));
}

TEST_F(MainProgram, TellsOfADamagedDatabaseAndRunsRestricted) {
    mine.app.SetInfo("DB LOC", folder.Make("damaged"));
    // A file of plain x's lacks the SQLite header, so it exists but cannot be opened as a
    // database.
    WriteFile(PathIn(folder.Path("damaged"), kContainerFile), QByteArray(4096, 'x'));
    QProcess& process = StartAsTheStarterDoes();

    display.Close("Database not Opened");
    display.TurnTo(kMainWindow);
    // Without a database the program leaves at once: no "Exiting Application" question is answered
    // here, unlike in the other tests.
    display.Press({"alt+f", "x"});

    EXPECT_EQ(ExitCode(process), 0);
    EXPECT_THAT(myStation.Log(),
                testing::AllOf(HasText("The ZEMB Tariff database could not be opened"),
                               HasText("ZQ_TARIFFS could not be opened"),
                               HasText("started restricted, without its database"), Not(HasText(kRunning))));
}

TEST_F(MainProgram, AFirstStartBringsTheDatabaseChosenAtItsPromptUpToDate) {
    AddSection("1.");  // whose history the contents window shows, with its reference
    ASSERT_TRUE(Database().Transact([&] {
        // Dropping a column gives the structure check at the start something to repair.
        Database().ChangeStructure(ApprovedRow::kTable, "ALTER TABLE main.ZQ_APPROVED DROP COLUMN user_text");
    }));
    mine.app.SetInfo("DB LOC", "");
    // StartAndWait() would not do here: the prompt for the folder has to be answered before the
    // program reports itself as running.
    QProcess& process = StartAsTheStarterDoes();

    display.TurnTo("App DB Folder");
    // Selects what the field holds, so that the typed path replaces it.
    display.Press({"ctrl+a"});
    display.Type(databaseFolder);
    display.Close("App DB Folder");
    Await("the start", [&] { return myStation.Log().contains(kRunning); });
    ExitAfterTheStructureCheck(process);
}

TEST_F(MainProgram, AFolderWithOnlyThePublishedContainerIsBroughtUpToDateAndWorkedIn) {
    AddSection("1.");  // whose history the contents window shows, with its reference
    ASSERT_TRUE(Database().Transact([&] {
        Database().ChangeStructure(ApprovedRow::kTable, "ALTER TABLE main.ZQ_APPROVED DROP COLUMN user_text");
    }));
    const QString published = folder.Make("published");
    // The snapshot is taken after the column was dropped, so the published file is out of date
    // too.
    Database().Snapshot(PathIn(published, kPublishedContainerFile));
    mine.app.SetInfo("DB LOC", published);
    QProcess& process = StartAndWait();

    ExitAfterTheStructureCheck(process);
    // The program goes on working in the published file and puts no second container beside it.
    EXPECT_THAT(QDir(published).entryList(QDir::Files), Not(Contains(kContainerFile)));
}

TEST_F(MainProgram, EndsWithAnErrorBlockWhenAHandlerFails) {
    QProcess& process = StartAndWait();
    // The table is dropped after the start has finished, so the failure comes from the handler
    // behind the menu item and not from the start checks.
    ASSERT_TRUE(Database().Transact(
        [&] { Database().ChangeStructure(GenOptionRow::kTable, "DROP TABLE main.ZQ_GEN_OPTIONS"); }));

    display.TurnTo(kMainWindow);
    display.Press({"alt+o", "o"});
    display.Close("System Error");

    EXPECT_EQ(ExitCode(process), 1);
    EXPECT_THAT(myStation.Log(), testing::AllOf(HasText("AERROR Contents:"), Not(HasText(kExitLine))));
}

/// A revision of section 2. that ZEMB has docketed, and a server that gives one reply to every command.
class HostileReply : public MainProgram {
protected:
    HostileReply() {
        AddSections({"1.", "2."});
        Baseline();
        revision = Propose(OpenFiling(), "2.", Day("2026-06-01")).Filing();
        // Filing and section both wait for an answer, the state in which a reply from ZEMB
        // matters.
        Set(FilingRow::kTable, Of(revision), {{"revision_status", StatusCode::Pending}});
        Set(ProposedRow::kTable, Of(revision), {{"sect_status", StatusCode::Pending}});
        TieToTestProgram(server);
        // Port 0 lets the system pick a free port, and -u makes Python print the line that names
        // it at once instead of buffering it.
        server.start("/usr/bin/python3",
                     {"-u", "-m", "http.server", "0", "-b", "127.0.0.1", "-d", folder.Path()});
        while (!server.canReadLine() && server.waitForReadyRead(-1)) {
        }
        // The server's first line reads like "Serving HTTP on host port 8123", so the word at
        // index 5 is the port.
        mine.app.SetInfo("ZEMB SERVER", "127.0.0.1:" + server.readLine().split(' ').value(5));
    }
    ~HostileReply() override {
        server.kill();
        server.waitForFinished(-1);
    }

    /// ZEMB's acceptance of the revision, spoilt.
    void Serve(const std::function<void(Container&)>& spoil) {
        const QString path = folder.Path("zqmsg.dbc");
        Container package = Container::Create(path, clock);
        // Begins as a believable acceptance copied from our own rows. The spoiling comes last, so
        // that it can overwrite any of it.
        ASSERT_TRUE(package.Transact([&] {
            CopyTable(Database(), FilingRow::kTable, Of(revision), package, "ZQMSG_REV");
            CopyTable(Database(), ProposedRow::kTable, Of(revision), package, "ZQMSG_REVSECT");
            package.Update("ZQMSG_REV", {},
                           {{"ZEMB_response", "ACCEPTED"},
                            {"ZEMB_response_date", QDateTime::currentDateTime()},
                            {"revision_status", StatusCode::Accepted}});
            package.Update("ZQMSG_REVSECT", {}, {{"sect_status", StatusCode::Accepted}});
            spoil(package);
        }));
        // The server hands out plain files and ignores a query after the path, so this one file
        // answers whatever is asked there.
        AddToZip(folder.Make("Vorpash") + "/wc.dll", {package.Path()});
    }

    QProcess server;
    FilingKey revision;
};

TEST_F(HostileReply, IsRefusedWholeAndToldWhenTheFilingsWindowPolls) {
    // Adding 2^32 leaves the low 32 bits alone: 4294967303 cut to 32 bits is 7 again. A reader
    // that narrows the id before checking it would take it for one of ours.
    constexpr qint64 kWide = qint64{1} << 32;
    const int section = Section("2.").sect_id;
    const struct {
        const char* name;
        std::function<void(Container&)> spoil;
        const char* reason;
    } cases[] = {
        {"our section's id plus 2^32, cancelled",
         [&](Container& package) {
             package.Update("ZQMSG_REVSECT", Of(revision),
                            {{"sect_id", kWide + section}, {"sect_rev_type", "CANCEL SECT"}});
         },
         "its sect_id is not the id of a section"},
        {"a filing's id plus 2^32",
         [&](Container& package) {
             // Changed in both tables, so that filing and section still belong together and the id
             // itself is the reason for the refusal.
             for (const char* table : {"ZQMSG_REV", "ZQMSG_REVSECT"}) {
                 package.Update(table, Of(revision), {{"revision_id", kWide + revision.revision_id}});
             }
         },
         "is not the id of a company, tariff or filing"},
        {"a text nobody filed",
         [&](Container& package) {
             package.Update("ZQMSG_REVSECT", Of(revision), {{"sect_plain", "Free gas for everyone."}});
         },
         "its sect_plain is not what was filed"},
    };
    // Reads the row with its text anew at each call, so the comparison after each case sees what
    // is stored then.
    const auto filed = [&] { return Database().First<WithText<ProposedRow>>(Of(revision)).value(); };
    const auto before = filed();
    for (const auto& [name, spoil, reason] : cases) {
        SCOPED_TRACE(name);
        Serve(spoil);
        // Otherwise StartAndWait() would find the start line of the case before, and its reason
        // could pass for this one's.
        QFile::remove(mine.app.Path("ZEMBTARIFF.log"));
        mine.app.SetInfo("REV CHECK", "");  // so that the filings window polls
        QProcess& process = StartAndWait();

        display.TurnTo(kMainWindow);
        display.Press({"alt+t", "f"});
        display.Close("Status not Used");
        display.TurnTo(kMainWindow);
        display.Press({"alt+f", "x"});
        display.Close("Exiting Application", {"y"});

        EXPECT_EQ(ExitCode(process), 0);
        EXPECT_THAT(myStation.Log(), HasText(reason));
        // Refused whole means that neither the section nor the status of the filing has changed,
        // which also leaves the next case the same starting point.
        EXPECT_EQ(ToRecord(filed()), ToRecord(before));
        EXPECT_EQ(Filing(revision).revision_status, StatusCode::Pending);
        EXPECT_FALSE(QFile::exists(mine.app.Path("ZQMSG.txt")));
    }
}

}  // namespace
}  // namespace zq
