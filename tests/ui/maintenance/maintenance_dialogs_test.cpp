/*
 * Works the maintenance dialogs as a user would, through their buttons, fields and file prompts,
 * and checks what the user is told and what the database holds afterwards. A test queues a handler
 * with dialogs.Expect and the prompter's answers first, because DoForm opens the dialog and the
 * handler then acts inside it. The messages gather in the prompter in order, so a list of titles
 * retells the whole course of a test, refused presses included. Two sessions, mine and colleague,
 * share one database, which matters wherever a dialog replaces the database or keeps something in
 * it.
 */
#include "maintenance/archive.h"
#include "maintenance/report_database.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "support/faults.h"
#include "support/foreign_table.h"
#include "support/shared_tariff.h"
#include "support/stand_in.h"
#include "support/windows.h"
#include "ui/maintenance/backup_dialog.h"
#include "ui/maintenance/export_dialog.h"
#include "ui/maintenance/import_dialog.h"
#include "ui/maintenance/report_database_dialog.h"
#include "ui/maintenance/restore_dialog.h"
#include "ui/maintenance/troubleshooting_dialog.h"
#include "ui/maintenance/word_import_dialog.h"

namespace zq {
namespace {

// Starts each test with section "1." on file. The signal is connected after that section is added,
// so listChanges counts from the end of this setup.
class MaintenanceDialogs : public WithWindows<SharedTariff> {
protected:
    MaintenanceDialogs() {
        AddSection("1.");
        QObject::connect(&workspace, &Workspace::TariffListChanged, [this] { ++listChanges; });
    }

    // The answer is queued before the click, since the click itself opens the prompt that takes
    // it. An empty path stands for a prompt that is left without a choice.
    void Browse(QWidget& dialog, const std::optional<QString>& path,
                const QString& button = "btnSelectFolder") {
        prompter.WillPick(path);
        Click(dialog, button);
    }

    // Counts the signal of the first workspace only; the colleague's workspace is not connected.
    int listChanges = 0;
};

TEST_F(MaintenanceDialogs, ARestoredArchiveIsUpgradedAndInUseAtOnce) {
    // Dropping a column gives the archive an older structure than the program expects. The restore
    // has to add ap_date again, which the FindColumn check at the end proves.
    ASSERT_TRUE(Database().Transact(
        [&] { Database().ChangeStructure("ZQ_REVISIONS", "ALTER TABLE ZQ_REVISIONS DROP COLUMN ap_date"); }));
    dialogs.Expect("DATABASEBACKUP", [&](QWidget& dialog) {
        Screenshot(dialog, "backup");
        Click(dialog, "btnExport");
    });
    ASSERT_TRUE(workspace.DoForm<DATABASEBACKUP>());
    // Added after the backup, so this section must vanish with the restore: Numbers() gives "1."
    // alone.
    AddSection("2.");

    dialogs.Expect("DATABASERESTORE", [&](QWidget& dialog) {
        // Three presses get three answers. With no archive picked it is "Archive Unreadable"; with
        // one picked while the colleague still has the database open it is "Cannot Perform Archive
        // Restore"; once the colleague has closed it, the restore completes.
        Click(dialog, "btnRestore");
        Browse(dialog, FilesIn(ArchiveFolder(mine)).value(0));
        // Leaving the prompt without a choice keeps the archive picked just before, or the last
        // press could not succeed.
        Browse(dialog, std::nullopt);
        Screenshot(dialog, "restore");
        Click(dialog, "btnRestore");
        colleague.CloseDatabase();
        Click(dialog, "btnRestore");
    });
    ASSERT_TRUE(workspace.DoForm<DATABASERESTORE>());

    EXPECT_THAT(prompter.Titles(), ElementsAre("Backup created", "Archive Unreadable",
                                               "Cannot Perform Archive Restore", "Process Complete"));
    EXPECT_THAT(Numbers(), ElementsAre("1."));
    EXPECT_TRUE(Database().FindColumn("ZQ_REVISIONS", "ap_date"));
    EXPECT_EQ(listChanges, 1);
}

TEST_F(MaintenanceDialogs, ThePickedTariffIsExportedAndImportedAgain) {
    // From here tariff names the new tariff and current keeps the key of the first, so the
    // sections and the type below go to "Another" while the dialogs still open on the first.
    const TariffKey current = std::exchange(tariff, AddTariff("Another"));
    AddSections({"5.", "6."});
    // A type of its own lets the dialog show that its fields follow the tariff picked in the list.
    Set(TariffRow::kTable, Of(tariff), {{"tariff_type", 3}});
    const QString destination = folder.Make("exports");
    dialogs.Expect("EXPORTEFFTARIFF", [&](QWidget& dialog) {
        EXPECT_EQ(TextOf(dialog, "Cbotariff1"), kTariffTitle);
        Pick(dialog, "Cbotariff1", "Another");
        EXPECT_EQ(TextOf(dialog, "txtTariffType"), "3");
        // No folder is chosen yet, so this press yields "Invalid Destination" and the dialog stays
        // open for the next one.
        Click(dialog, "btnExport");
        Browse(dialog, destination);
        Screenshot(dialog, "export");
        Click(dialog, "btnExport");
    });
    ASSERT_TRUE(workspace.DoForm<EXPORTEFFTARIFF>(current));

    dialogs.Expect("IMPORTTARIFF", [&](QWidget& dialog) {
        // The name is built from the key, each number padded to five digits: company 41 and tariff
        // 2 give 00041 and 00002.
        Browse(dialog, destination + "/ZQEXPORT_0004100002.zip");
        // No such file was written, hence "Bad Import Format File".
        Browse(dialog, destination + "/holiday.zip");
        // Titles are compared without regard to case or the trailing space, so "another " collides
        // with "Another".
        Type(dialog, "txtTariffTitle", "another ");
        Type(dialog, "txtTariffTitle", "Third");
        // Pressed before ogPrevTariff is chosen and before a good file is picked again after the
        // bad one; it is refused with "Cannot Create Tariff".
        Click(dialog, "btnImport");
        Pick(dialog, "ogPrevTariff", "previously been on file");
        Browse(dialog, destination + "/ZQEXPORT_0004100002.zip");
        Screenshot(dialog, "import");
        // The Return key, sent to whatever holds the focus, has to start the import just as the
        // button would.
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    });
    ASSERT_TRUE(workspace.DoForm<IMPORTTARIFF>(current));

    EXPECT_THAT(prompter.Titles(),
                ElementsAre("Invalid Destination", "Export Complete", "Bad Import Format File",
                            "Tariff Title Exists", "Cannot Create Tariff", "Process Complete"));
    // Tariffs 1 and 2 exist, so the import takes number 3. The key is set here so that Numbers()
    // and Filing() look at the imported tariff.
    tariff = {kCompany, 3};
    EXPECT_THAT(Numbers(), ElementsAre("5.", "6."));
    // The choice of "previously been on file" decides the type of the new tariff's first filing.
    EXPECT_EQ(Filing({tariff, 1}).submission_type, kRefiledType);
    // An import from an archive file leaves the user's current tariff as it was, unlike the import
    // from Word below.
    EXPECT_EQ(mine.context.CurrentTariff(), current);
    EXPECT_EQ(listChanges, 1);
}

TEST_F(MaintenanceDialogs, WordDocumentsBecomeTheCurrentTariff) {
    WriteFile(folder.Path("one.doc"), Rtf("Text"));
    // One row makes one section: id 1, parent 0 for the top level, number "8.". Its assoc_file is
    // a bare name, so the document lies in the same folder as the table.
    WriteForeignTable(folder.Path("list.dbf"),
                      "sect_id I; parent_id I; sect_num C(9); sect_title C(9); assoc_file C(9)",
                      "(1, 0, '8.', 'Eight', 'one.doc'),");
    dialogs.Expect("WORDIMPORT", [&](QWidget& dialog) {
        // Pressed before anything is filled in, to see the form refused and still usable
        // afterwards.
        Click(dialog, "btnCreate");
        Type(dialog, "txtTitle", "From Word");
        Pick(dialog, "ogPrevTariff", "New Tariff");
        Browse(dialog, folder.Path("list.dbf"), "btnSelectFile");
        Type(dialog, "txtAuthEmail", "boss@example.com");
        // Both positions are mapped to the dialog first, because x() alone is relative to each
        // field's own parent. Equal values mean that the left edges line up.
        EXPECT_EQ(Find(dialog, "txtTitle").mapTo(&dialog, QPoint()).x(),
                  Find(dialog, "txtPOCName").mapTo(&dialog, QPoint()).x());
        Screenshot(dialog, "word_import");
        Click(dialog, "btnCreate");
    });

    ASSERT_TRUE(workspace.DoForm<WORDIMPORT>(tariff));

    EXPECT_THAT(prompter.Titles(),
                ElementsAre("Invalid Entry", "Import Cancelled", "New Tariff Created and Imported"));
    // The import has made the new tariff current, so its key is read from the context instead of
    // being assumed.
    tariff = mine.context.CurrentTariff();
    EXPECT_THAT(Numbers(), ElementsAre("8."));
    EXPECT_EQ(Filing({tariff, 1}).signer_email, "boss@example.com");
    EXPECT_EQ(listChanges, 1);
}

TEST_F(MaintenanceDialogs, TheReportDialogOpensWithTheLastFolder) {
    const QString destination = folder.Make("reports");
    dialogs.Expect("MAKEREPORTDB", [&](QWidget& dialog) {
        Browse(dialog, destination);
        // The database's own folder is refused at once and the earlier choice stands: the single
        // export that follows completes, and it is the first folder that is remembered.
        Browse(dialog, databaseFolder);
        Screenshot(dialog, "report_database");
        Click(dialog, "btnExport");
        // A finished copy does not close this dialog.
        EXPECT_TRUE(dialog.isVisible());
    });
    workspace.DoForm<MAKEREPORTDB>();

    dialogs.Expect("MAKEREPORTDB",
                   [&](QWidget& dialog) { EXPECT_EQ(TextOf(dialog, "txtDir"), destination); });
    // Opened from the other session, so the folder must have been kept in the shared database and
    // not in the first window.
    colleagueWorkspace.DoForm<MAKEREPORTDB>();

    EXPECT_THAT(prompter.Titles(), ElementsAre("Cannot use specified directory", "Copy Completed"));
}

// Remembering the folder is a write of the database's own; where it fails, the copy goes on, nothing is said
// of it but a line in the log, and a fault of the copy is told as the copy's.
TEST_F(MaintenanceDialogs, TheReportCopyGoesOnWhereItsFolderCannotBeRememberedAndTellsOnlyItsOwnFault) {
    const QString destination = folder.Make("reports");
    const QString copy = destination + "/ZEMBTARIFF_REPORT.DBC";
    const QString away = databaseFolder + " moved";
    enum class Obstacle { ReadOnlyFolder, FullDisk, FolderAway };
    // In the first and last case only the remembering fails and the copy succeeds. Under the size
    // limit the copy itself fails, and its fault is the one shown.
    const std::pair<Obstacle, const char*> cases[] = {
        {Obstacle::ReadOnlyFolder, "in a read-only database folder"},
        {Obstacle::FullDisk, "beyond the size limit"},
        {Obstacle::FolderAway, "with the database folder away"},
    };
    for (const auto& [obstacle, name] : cases) {
        SCOPED_TRACE(name);
        const bool tooLarge = obstacle == Obstacle::FullDisk;
        prompter.shown.clear();
        // The log runs on through all the cases; its length here marks where the lines of this
        // case begin.
        const qsizetype logged = myStation.Log().size();
        dialogs.Expect("MAKEREPORTDB", [&](QWidget& dialog) {
            Browse(dialog, destination);
            // Both faults live inside the handler. They start after the folder is picked and end
            // when the handler returns, so the checks below and the next case meet a working
            // database.
            std::optional<ReadOnlyFolder> unwritable;
            std::optional<FullDisk> full;
            if (obstacle == Obstacle::FullDisk) {
                full.emplace(100);
            } else if (obstacle == Obstacle::ReadOnlyFolder) {
                unwritable.emplace(databaseFolder);
            } else {
                ASSERT_TRUE(QDir().rename(databaseFolder, away));
            }
            Click(dialog, "btnExport");
            if (obstacle == Obstacle::FolderAway) {
                // The folder has to be back before the handler ends, since everything after it
                // uses the database again. A failed ASSERT here leaves only the handler, not the
                // test.
                ASSERT_TRUE(QDir().rename(away, databaseFolder));
            }
        });
        workspace.DoForm<MAKEREPORTDB>();

        if (tooLarge) {
            EXPECT_THAT(prompter.Titles(), ElementsAre("Cannot create report DB copy"));
            // Either wording will do: the reason may come from the system or from the database
            // engine.
            EXPECT_THAT(prompter.LastText(),
                        testing::AnyOf(HasText("File too large"), HasText("disk I/O error")));
            EXPECT_THAT(prompter.LastText(), HasText(QDir::toNativeSeparators(copy)));
        } else {
            EXPECT_THAT(prompter.Titles(), ElementsAre("Copy Completed"));
            // Proves that the copy was made, and clears it away so that the next case cannot pass
            // on an old file.
            EXPECT_TRUE(QFile::remove(copy));
        }
        const QString log = myStation.Log().mid(logged);
        if (!tooLarge) {
            EXPECT_EQ(log.count("The report database's folder is not remembered"), 1);
        }
        if (obstacle == Obstacle::FolderAway) {
            EXPECT_THAT(log, HasText("not remembered: the database's lock file was removed"));
        }
        EXPECT_EQ(LastReportFolder(mine), "") << "remembered by none";
    }
}

TEST_F(MaintenanceDialogs, ThoseThatNeedADatabaseSaySoInRestrictedMode) {
    mine.CloseDatabase();
    // No handler is queued below, as neither form may open its dialog: each gives one message and
    // returns false.
    mine.app.lAppOK2Run = false;

    EXPECT_FALSE(workspace.DoForm<MAKEREPORTDB>());
    EXPECT_FALSE(workspace.DoForm<WORDIMPORT>(tariff));

    EXPECT_THAT(prompter.Titles(), ElementsAre("Database not Available", "Database not Available"));
}

TEST_F(MaintenanceDialogs, AFailedSendIsShownAndKeepsWhatWasTyped) {
    StandIn server;
    server.Connect(mine.app);
    Database().Snapshot(folder.Path("ZEMBTARIFF.DBC"));
    server.Run({"correct", "42", folder.Path("ZEMBTARIFF.DBC")});
    // With this folder gone from the server the upload fails, while file 42 can still be fetched
    // later in the same dialog.
    QDir(server.FtpPath("ZQMISCDATA")).removeRecursively();
    // The retrieval replaces the database, so the other session lets go of it first.
    colleague.CloseDatabase();
    // Meant for the question whether to replace the database. That question is preset to No, as
    // the last check shows, so the replacement needs an express Yes.
    prompter.WillAnswer(Answer::Yes);

    dialogs.Expect("SENDDB", [&](QWidget& dialog) {
        Type(dialog, "txtName", "Ann");
        Type(dialog, "txtEmail", "ann@example.com");
        Type(dialog, "txtPhone", "555");
        // The notes are still empty, so nothing is sent and "Required Information Missing"
        // appears.
        Click(dialog, "btnSend");
        Type(dialog, "edtNotes", "It broke.");
        Click(dialog, "btnSend");
        EXPECT_EQ(TextOf(dialog, "txtStatus"), "Error: File Northern_Pipeline_DB.zip was NOT sent");
        // After a failed send the text must remain, so that the user can try again without
        // retyping it.
        EXPECT_EQ(TextOf(dialog, "edtNotes"), "It broke.");
        Screenshot(dialog, "send_database");
        Type(dialog, "txtFileNumber", "42");
        Screenshot(dialog, "retrieve_database");
        Click(dialog, "btnRetrieve");
    });
    EXPECT_TRUE(workspace.DoForm<SENDDB>());

    EXPECT_THAT(prompter.Titles(), ElementsAre("Required Information Missing", "Database not Sent",
                                               "Replace database with ZEMB corrections", "Process Complete"));
    EXPECT_EQ(prompter.presets["Replace database with ZEMB corrections"], Answer::No);
}

}  // namespace
}  // namespace zq
