#include "framework/start_checks.h"
#include "platform/os/files.h"
#include "platform/os/scratch.h"
#include "support/display.h"
#include "support/project_paths.h"
#include "support/shared_tariff.h"
#include "tariff/schema.h"

namespace zq {
namespace {

constexpr auto kMainWindow = "^ZEMB Tariff System v[0-9.]+";
constexpr auto kRunning = "initialzed successfully";
constexpr auto kExitLine = " - Exiting ZEMBTARIFF.EXE\r\n";

/// The real program, installed in my program folder.
class MainProgram : public SharedTariff {
protected:
    MainProgram() { EXPECT_TRUE(QFile::copy(BuildPath("bin/ZEMBTARIFF"), program)); }

    QProcess& StartAsTheStarterDoes() {
        SeqFileCreate(mine.app);
        return display.Launch(program);
    }

    QProcess& StartAndWait() {
        QProcess& process = StartAsTheStarterDoes();
        Await("the start", [&] { return myStation.Log().contains(kRunning); });
        return process;
    }

    static int ExitCode(QProcess& process) {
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
    EXPECT_TRUE(
        myStation.Log().contains(QRegularExpression("^\r\n\r\n.* - ZEMB Tariff System v[0-9.]+\r\n$")));
}

TEST_F(MainProgram, TurnsASecondInstanceAwayAndLogsItsOwnExit) {
    const QString leftover = mine.app.Path("curSRVFILES.dbf");
    WriteFile(leftover, "");
    // The working folders of a reader of documents: one that a killed run left, and one still in use.
    const QString temporary = folder.Make("temporary");
    display.SetEnvironment("TMPDIR", temporary);
    const QString abandoned = temporary + "/ZQ-word-Ab12Cd";
    ASSERT_TRUE(QDir().mkpath(abandoned));
    WriteFile(abandoned + "/1.doc", "text");
    const ProgramScratch inUse("word", temporary);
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
    EXPECT_FALSE(SeqFileCheck(mine.app));
    EXPECT_THAT(myStation.Log(), Not(HasText(kExitLine)));

    display.TurnTo(kMainWindow);
    display.Press({"alt+f", "x"});
    display.Close("Exiting Application", {"y"});
    EXPECT_EQ(ExitCode(first), 0);
    EXPECT_TRUE(myStation.Log().endsWith(kExitLine));
    EXPECT_FALSE(QFile::exists(leftover));
}

TEST_F(MainProgram, StaysOutOfABusyDatabase) {
    WriteFile(databaseFolder + "/ZEMBTARIFFmaint.nfo", "");
    QProcess& process = StartAsTheStarterDoes();

    display.Close("Database currently 'busy'", {"Escape"});
    display.Close("System Shutdown");

    EXPECT_EQ(ExitCode(process), 1);
    EXPECT_THAT(myStation.Log(), testing::AllOf(HasText(kExitLine), Not(HasText(kRunning))));
}

TEST_F(MainProgram, TellsOfADamagedDatabaseAndRunsRestricted) {
    mine.app.SetInfo("DB LOC", folder.Make("damaged"));
    WriteFile(PathIn(folder.Path("damaged"), kContainerFile), QByteArray(4096, 'x'));
    QProcess& process = StartAsTheStarterDoes();

    display.Close("Database not Opened");
    display.TurnTo(kMainWindow);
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
        Database().ChangeStructure(ApprovedRow::kTable, "ALTER TABLE main.ZQ_APPROVED DROP COLUMN user_text");
    }));
    mine.app.SetInfo("DB LOC", "");
    QProcess& process = StartAsTheStarterDoes();

    display.TurnTo("App DB Folder");
    display.Press({"ctrl+a"});
    display.Type(databaseFolder);
    display.Close("App DB Folder");
    Await("the start", [&] { return myStation.Log().contains(kRunning); });
    display.TurnTo(kMainWindow);
    display.Press({"alt+f", "x"});
    display.Close("Exiting Application", {"y"});

    EXPECT_EQ(ExitCode(process), 0);
    EXPECT_THAT(myStation.Log(), testing::AllOf(HasText("Attempting to Check DB structure items"),
                                                Not(HasText("AERROR Contents:"))));
}

TEST_F(MainProgram, EndsWithAnErrorBlockWhenAHandlerFails) {
    QProcess& process = StartAndWait();
    ASSERT_TRUE(Database().Transact(
        [&] { Database().ChangeStructure(GenOptionRow::kTable, "DROP TABLE main.ZQ_GEN_OPTIONS"); }));

    display.TurnTo(kMainWindow);
    display.Press({"alt+o", "o"});
    display.Close("System Error");

    EXPECT_EQ(ExitCode(process), 1);
    EXPECT_THAT(myStation.Log(), testing::AllOf(HasText("AERROR Contents:"), Not(HasText(kExitLine))));
}

}  // namespace
}  // namespace zq
