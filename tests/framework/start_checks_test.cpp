/*
 * Tests the checks made when the program starts, and the handlers that log and show errors.
 * Several checks change what the next call returns, by using up a file or remembering a date, so
 * the order of calls within a test is part of what it tests. The error tests read the outcome from
 * the log, the prompter and whether the database is still open.
 */
#include "framework/start_checks.h"

#include "framework/error_handlers.h"
#include "platform/os/files.h"
#include "platform/tables/free_table.h"
#include "support/office.h"

namespace zq {
namespace {

using StartChecks = Office;

TEST_F(StartChecks, TheSequenceFileServesOnceAndTheOverrideAlways) {
    SeqFileCreate(mine.app);
    // A successful check uses the file up, so the same call fails the second time.
    EXPECT_TRUE(SeqFileCheck(mine.app));
    EXPECT_FALSE(SeqFileCheck(mine.app));

    WriteFile(mine.app.Path("DEV-OVERRIDE.BIN"), "");
    // The second call runs only if the first succeeds, so this shows that the override is not used
    // up.
    EXPECT_TRUE(SeqFileCheck(mine.app) && SeqFileCheck(mine.app));
}

TEST_F(StartChecks, ACaptionIsTakenWhileItsProgramRuns) {
    // Held in an optional so that the caption can be given up in the middle of the test.
    std::optional<mqMutex> first("ZEMB Tariff v1/2");
    EXPECT_FALSE(first->AlreadyRunning());
    // Spaces do not count when captions are compared. This temporary finds the caption taken, and
    // its end does not free it, as the next line shows.
    EXPECT_TRUE(mqMutex("ZEMBTariff v 1/2").AlreadyRunning());
    EXPECT_TRUE(mqMutex("ZEMB Tariff v1/2").AlreadyRunning());
    EXPECT_FALSE(mqMutex("ZEMB Tariff v3").AlreadyRunning());

    first.reset();
    EXPECT_FALSE(mqMutex("ZEMB Tariff v1/2").AlreadyRunning());
}

TEST_F(StartChecks, ReleaseNotesAreNewOnceForEachLaterDay) {
    const auto deliver = [&](const QString& time) {
        RunTool("touch", {"-d", time, mine.app.Path("RELINFO.DBF")});
    };
    // Without the file there is nothing new.
    EXPECT_FALSE(Check4NewVerInfo(mine.app));

    deliver("2025-12-30 08:00");
    EXPECT_TRUE(Check4NewVerInfo(mine.app));
    // Later on the same day does not count, because only the date is compared.
    deliver("2025-12-30 19:00");
    EXPECT_FALSE(Check4NewVerInfo(mine.app));
    deliver("2026-01-02 08:00");
    EXPECT_TRUE(Check4NewVerInfo(mine.app));
}

TEST_F(StartChecks, OnlyTheFirstNoticeForTodayCounts) {
    using enum FreeField::Type;
    const QString path = mine.app.Path("swnotice.dbf");
    EXPECT_EQ(Check4Notice(mine.app, 1), std::nullopt);
    FreeTable table = FreeTable::Create(
        path, {{"date_start", Date}, {"date_end", Date}, {"endmsgver", Character, 8}, {"raw_text", Memo}});
    const auto add = [&](const char* from, const char* to, const char* version, const char* text) {
        table.Append(
            {{"date_start", Day(from)}, {"date_end", Day(to)}, {"endmsgver", version}, {"raw_text", text}});
    };
    add("2026-03-01", "2026-03-08", "9", "past");
    // The test's today is 2026-03-09, so a notice that starts and ends on that day shows that both
    // ends are included. The leading space in the version must not disturb its reading as a
    // number.
    add("2026-03-09", "2026-03-09", " 2", "today");
    add("2026-03-01", "2026-03-31", "9", "second");

    EXPECT_EQ(Check4Notice(mine.app, 1.9), "today");
    // The notice is meant for versions below 2: 1.9 gets it and 2 does not. "second" would suit
    // version 2, but the first notice for today has already settled the matter.
    EXPECT_EQ(Check4Notice(mine.app, 2), std::nullopt);
    EXPECT_THAT(myStation.Log(), HasText("Notice ignored - DB Version checked: 2.000\r\n"));

    // A damaged file must not stop the start: it gives no notice, just a line in the log.
    WriteFile(path, "garbage");
    EXPECT_EQ(Check4Notice(mine.app, 1), std::nullopt);
    EXPECT_THAT(myStation.Log(), HasText("Failed to open/display swnotice"));
}

using ErrorBlocks = Office;

TEST_F(ErrorBlocks, AFileProblemClosesTheDatabaseAndAnyOtherFaultDoesNot) {
    const auto close = [&] { mine.CloseDatabase(); };
    const QString rule = QString(35, '-') + "\r\n";
    mine.app.cAppCaption = "Caption";

    // Comes first because the database must still be open to show that this fault leaves it so.
    // With no contents given, the log goes straight from the heading to the table line.
    errhand(mine.app, std::out_of_range("past the end"), "", close);
    EXPECT_TRUE(mine.HasDatabase());
    EXPECT_THAT(prompter.LastText(), HasText("A program error occurred"));
    EXPECT_TRUE(myStation.Log().startsWith("\r\n" + rule + "Caption Error\r\n" + rule + "Table: \r\n"));
    EXPECT_THAT(myStation.Log(), HasText("past the end"));

    // A database file fault makes the handler call `close`. The table named in the error reaches
    // the log.
    errhand(mine.app, Error(ErrorKind::DatabaseFile, ErrorNumber::FileMissing, "Gone.", "ZQ_TARIFFS"),
            "Contents", close);
    EXPECT_FALSE(mine.HasDatabase());
    EXPECT_THAT(prompter.LastText(), HasText("A file problem"));
    EXPECT_THAT(myStation.Log(), HasText(rule + "Contents\r\nTable: ZQ_TARIFFS\r\nProgram: "));
    EXPECT_THAT(myStation.Log(), HasText("Error #:          1\r\nAERROR Contents:\r\n1\r\nGone.\r\n"));
}

TEST_F(ErrorBlocks, ATransferFaultIsLoggedAndNotShown) {
    INetErrorHandler trap(mine.app);

    // Attempt turns the thrown error into false. The success after it shows that an earlier fault
    // does not linger in the handler.
    EXPECT_FALSE(trap.Attempt([] { throw Error(ErrorKind::Outside, ErrorNumber::Transfer, "No route."); }));
    EXPECT_TRUE(trap.Attempt([] {}));

    EXPECT_TRUE(myStation.Log().startsWith(
        "03/09/2026 02:05:00 PM -    \r\nError: 1429\r\nMsg: No route.\r\nMess1: "));
    EXPECT_THAT(prompter.shown, IsEmpty());
}

}  // namespace
}  // namespace zq
