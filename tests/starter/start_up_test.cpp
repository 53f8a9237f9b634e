/*
 * Covers what the starter does around a run: giving a new installation its settings, clearing
 * leftovers, reporting a folder or program that is missing, and handling faults. The tests share
 * the NewDesktop fixture, whose prompter and log record what the user was told and what was
 * written down.
 */
#include "starter/start_up.h"

#include "framework/error_handlers.h"
#include "framework/installation.h"
#include "framework/start_checks.h"
#include "platform/os/files.h"
#include "support/new_desktop.h"

namespace zq {
namespace {

TEST_F(NewDesktop, OnlyTheFirstRunIsGivenSettingsAndEachRunTidiesUp) {
    // The oversized log and the left-over zip are put there first, so that the exact folder
    // listing below proves both gone after one start.
    WriteFile(app.Path(AppMisc::kLogFile), QByteArray(100'001, 'x'));
    WriteFile(app.Path("ZQMSG.ZIP"), "left over");

    EXPECT_TRUE(ZQstart_init(app));
    EXPECT_EQ(app.Info("ZEMB SERVER"), Installation(app).ServerAddress());
    EXPECT_EQ(app.Info("FORCE NONPASS"), "Y");
    EXPECT_THAT(QDir(app.cStartDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                UnorderedElementsAre("tmpdown", "specupdate", "sending", "dbsend", Installation::kFile,
                                     AppMisc::kInfoFile));

    // This differs from the initial Y, so a second start that gave the settings again would be
    // seen.
    app.SetInfo("FORCE NONPASS", "N");
    EXPECT_TRUE(ZQstart_init(app));
    EXPECT_EQ(app.Info("FORCE NONPASS"), "N");
}

TEST_F(NewDesktop, AMissingDatabaseFolderAndAMissingMainProgramAreReported) {
    // With no database folder set yet, this check shows no prompt: the titles below hold one such
    // entry for two checks.
    CheckFolderRights(app);
    app.SetInfo("DB LOC", dataFolder);
    CheckFolderRights(app);
    EXPECT_THAT(prompter.LastText(), HasText("\n\n     " + dataFolder + "\n\n"));

    StartDEApp(app);

    EXPECT_THAT(prompter.Titles(), ElementsAre("Access Permissions not Adequate", "Program not Started"));
    EXPECT_THAT(Log(), HasText("Could not start"));
    EXPECT_FALSE(SeqFileCheck(app));
}

TEST_F(NewDesktop, TheStarterLogsEveryFaultAndTellsTheUserWhatKindItWas) {
    ZQstart_errhand(app, Error(ErrorKind::DatabaseFile, ErrorNumber::TableDamaged, "Torn."), {});
    EXPECT_THAT(prompter.LastText(), HasText("A file problem (possibly an Index file) has been detected."));
    // The file system here tells names apart by case.
    EXPECT_THAT(prompter.LastText(), HasText(" ZEMBTARIFF.log "));
    EXPECT_THAT(QDir(app.cStartDir).entryList(QDir::Files), Contains("ZEMBTARIFF.log"));
    ZQstart_errhand(app, Error(ErrorKind::Outside, ErrorNumber::DiskFull, "Full."), "A Window");
    EXPECT_THAT(prompter.LastText(), HasText("A program error occurred"));

    EXPECT_THAT(prompter.Titles(), ElementsAre("System Error", "System Error"));
    EXPECT_EQ(Log().count("Pelder Startup application error"), 2);
    EXPECT_THAT(Log(), HasText("-\r\n \r\nA Window\r\nTable: \r\n--\r\nProgram: "));
    EXPECT_THAT(Log(), HasText("--\r\nError #:         56\r\n--\r\n56\r\nFull.\r\n"));
}

}  // namespace
}  // namespace zq
