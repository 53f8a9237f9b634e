/*
 * Runs the windows that set up, update and start the program, from the splash to the handover,
 * against a server object and a fresh installation. The splash goes forward by a timer, so tests
 * move it with Tick, and the dialogs that its steps open are handled by scripts queued beforehand.
 * Results are read from the messages told, from the settings and files in the app folder, and from
 * the lines that the started program leaves there.
 */
#include <QTimer>

#include "framework/installation.h"
#include "platform/os/files.h"
#include "starter/destination.h"
#include "starter/versions.h"
#include "support/faults.h"
#include "support/new_desktop.h"
#include "support/sample_company.h"
#include "support/stand_in.h"
#include "support/windows.h"
#include "ui/starter/download_dialog.h"
#include "ui/starter/splash_window.h"
#include "ui/starter/updater_window.h"
#include "ui/widgets/internet_setup_dialog.h"

namespace zq {
namespace {

class StarterWindows : public NewDesktop {
protected:
    // Installs a small shell script as the main program. It adds a line to starts only if
    // appsq5_.bin exists, so a line proves both that the program was launched and that the sign
    // for it was there. The script's paths are relative, so it has to be started with the app
    // folder as its working folder.
    StarterWindows() {
        InstallFile(Offer("program", "#!/bin/sh\ntest -e appsq5_.bin && echo started >> starts\n"),
                    app.Path("ZEMBTARIFF"));
    }

    /// Lets the splash's next step happen now, and returns how long it would have waited.
    static int Tick(QWidget& splash) {
        // The real delay is read before start(0) overwrites the interval. The step counts as done
        // once the timer has stopped or has been given an interval other than 0, so a step that
        // asked for a delay of 0 would look as if it had not run.
        QTimer& timer = *splash.findChild<QTimer*>("Timer1");
        EXPECT_TRUE(QTest::qWaitFor([&] { return timer.isActive(); }));
        const int delay = timer.interval();
        timer.start(0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !timer.isActive() || timer.interval() != 0; }));
        return delay;
    }

    QByteArray Starts() {
        // The program is a process of its own and may still be starting when the splash closes, so
        // its first line is waited for, up to 30 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(app.Path("starts")).size() > 0; }, 30'000));
        return ReadFile(app.Path("starts"));
    }

    DialogScript dialogs;
};

TEST_F(StarterWindows, AFirstStartSetsTheCompanyUpTakesAnUpdateAndHandsOver) {
    const StandIn server;
    server.Connect(app);
    server.Run({"publish", Offer("notes.txt", "news"), "--comment", "Release notes"});
    prompter.WillAnswer(Answer::Yes);

    dialogs.Expect("ZQSTART_DOWN", [&](QWidget& dialog) {
        Click(dialog, "Command1");
        ClickRow(dialog, "lstRespondents", "Bluestem");
        // Typed without its last character, which the dialog has to add when the box is left. The
        // box is given the focus next, since leaving it is noticed as a loss of focus.
        Type(dialog, "txtDestination", dataFolder.chopped(1));
        Find(dialog, "txtDestination").setFocus();
        Type(dialog, "txtPIN", "4711");
        Settle();
        EXPECT_EQ(TextOf(dialog, "txtDestination"), dataFolder);
        // Filled with zeros from the left to eight digits: 4711 becomes 00004711.
        EXPECT_EQ(TextOf(dialog, "txtPIN"), "00004711");
        Screenshot(dialog, "company_download");
        Click(dialog, "btnDownload");
        Click(dialog, "brnExit");
    });
    dialogs.Expect("ZQUPDATER_PROC", [&](QWidget& dialog) {
        // A running update refuses to be closed; the window goes away by itself at the end.
        EXPECT_FALSE(dialog.close());
        EXPECT_TRUE(QTest::qWaitFor([&] { return TextOf(dialog, "edMsg1").contains("Starting"); }, 30'000));
        Screenshot(dialog, "updater");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 30'000));
    });
    // The splash opens first although its script is queued last, for a script is matched to its
    // window by name. The two dialogs above come up inside its steps.
    dialogs.Expect("ZQSPLASH", [&](QWidget& splash) {
        EXPECT_EQ(Tick(splash), 2000);
        EXPECT_TRUE(Find(splash, "btnDataDownload").isVisible());
        Screenshot(splash, "splash");
        // A braced list is evaluated from left to right, so the four steps run in the order in
        // which their delays are compared.
        EXPECT_THAT((std::vector{Tick(splash), Tick(splash), Tick(splash), Tick(splash)}),
                    ElementsAre(3000, 500, 1000, 1000));
    });

    EXPECT_TRUE(ZQSPLASH(app).ShowModal());

    EXPECT_THAT(prompter.Titles(), ElementsAre("Destination Directory", "Download Complete"));
    EXPECT_TRUE(HoldsDatabase(app.Info("DB LOC")));
    EXPECT_EQ(ReadFile(app.Path("notes.txt")), "news");
    EXPECT_EQ(Starts(), "started\n");
}

TEST_F(StarterWindows, ASecondPressOfBeginDownloadWhileItRunsIsDropped) {
    const StandIn server;
    server.Connect(app);

    dialogs.Expect("ZQSTART_DOWN", [&](QWidget& dialog) {
        Click(dialog, "Command1");
        ClickRow(dialog, "lstRespondents", "Bluestem");
        Type(dialog, "txtDestination", dataFolder);
        Type(dialog, "txtPIN", "4711");
        auto& button = Find<QPushButton>(dialog, "btnDownload");
        // Counts the press made by the timer. Without this proof the test would also pass if the
        // download never let events in.
        int pressesDuringTheDownload = 0;
        // The first chance for events to come is while the download waits for the server.
        QTimer::singleShot(0, &dialog, [&] {
            ++pressesDuringTheDownload;
            QTest::mouseClick(&button, Qt::LeftButton);
        });
        Click(dialog, "btnDownload");
        EXPECT_EQ(pressesDuringTheDownload, 1);
        // Gives a press that was queued rather than dropped the time to start a second download
        // before the requests are counted.
        Settle();
        Click(dialog, "brnExit");
    });
    ZQSTART_DOWN(app).ShowModal();

    EXPECT_THAT(prompter.Titles(), ElementsAre("Download Complete"));
    EXPECT_EQ(server.Log().count("SendZQdata"), 1) << qPrintable(server.Log());
}

TEST_F(StarterWindows, ARightClickSkipsTheChecksButNeverStartsTheProgramTwice) {
    dialogs.Expect("ZQSPLASH", [&](QWidget& splash) {
        // The second click falls between the two steps that follow the first, when the start is
        // already under way.
        for (int step = 0; step < 2; ++step) {
            Settle();
            QTest::mouseClick(&splash, Qt::RightButton);
            Tick(splash);
        }
    });

    EXPECT_TRUE(ZQSPLASH(app).ShowModal());

    EXPECT_EQ(Starts(), "started\n");
    EXPECT_FALSE(QFile::exists(app.Path(AppMisc::kLogFile)));
}

TEST_F(StarterWindows, AStepThatCannotWriteItsFileIsToldAndTheStartEndsWithoutThatProgram) {
    // The sign that the starter leaves for the main program cannot be written where a folder of its name is.
    ASSERT_TRUE(QDir().mkpath(app.Path("appsq5_.bin")));
    dialogs.Expect("ZQSPLASH", [&](QWidget& splash) {
        Settle();
        QTest::mouseClick(&splash, Qt::RightButton);
        Tick(splash);
        Tick(splash);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }));
        splash.hide();  // Where the step stopped the start, so that the test ends.
    });

    EXPECT_TRUE(ZQSPLASH(app).ShowModal());

    EXPECT_THAT(prompter.Titles(), ElementsAre("Starting the ZEMB Tariff Program"));
    EXPECT_TRUE(prompter.LastText().contains("could not be done")) << qPrintable(prompter.LastText());
    // The folder named appsq5_.bin would satisfy the script's test -e, so a launch would show
    // here. The file is looked for directly, since Starts() would wait for a line that must not
    // come.
    EXPECT_FALSE(QFile::exists(app.Path("starts")));
}

TEST_F(StarterWindows, TheFolderCheckOnLeavingTheBoxIsToldWhereItFailsAndTheDialogStays) {
    const StandIn server;
    server.Run({"database", "1388", dataFolder});  // so that leaving the box stores the folder

    dialogs.Expect("ZQSTART_DOWN", [&](QWidget& dialog) {
        Type(dialog, "txtDestination", dataFolder);
        Find(dialog, "txtDestination").setFocus();
        {
            const FullDisk full(0);  // the settings cannot be written
            // The focus moves and events settle while the disk is still full, so that the check
            // meets the fault; the block ends before the dialog is used further.
            Find(dialog, "txtPIN").setFocus();
            Settle();
        }
        EXPECT_THAT(prompter.Titles(), ElementsAre("Check the Destination"));
        EXPECT_THAT(prompter.LastText(), HasText("\"Check the Destination\" could not be done."));
        EXPECT_TRUE(dialog.isVisible());
        Click(dialog, "brnExit");
    });
    ZQSTART_DOWN(app).ShowModal();

    // The failed write does not lose the folder: once the dialog is left, the setting holds it.
    EXPECT_EQ(app.Info("DB LOC"), dataFolder);
}

TEST_F(StarterWindows, TabbingPastBrowseIsLeavingTheDestinationBox) {
    prompter.WillAnswer(Answer::Yes);

    dialogs.Expect("ZQSTART_DOWN", [&](QWidget& dialog) {
        Type(dialog, "txtDestination", dataFolder.chopped(1));
        QWidget& box = Find(dialog, "txtDestination");
        box.setFocus();
        // The first Tab stops at the browse button, which still counts as being in the destination
        // box, so no question may come yet.
        QTest::keyClick(&box, Qt::Key_Tab);
        Settle();
        ASSERT_EQ(QApplication::focusWidget(), &Find(dialog, "btnBrowse"));
        EXPECT_THAT(prompter.Titles(), IsEmpty());

        // From the button the next Tab does leave the box: the question comes, the path gets its
        // last character, and the Yes queued above has the folder made.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Settle();
        EXPECT_EQ(QApplication::focusWidget(), &Find(dialog, "txtPIN"));
        EXPECT_THAT(prompter.Titles(), ElementsAre("Destination Directory"));
        EXPECT_EQ(TextOf(dialog, "txtDestination"), dataFolder);
        EXPECT_TRUE(QFileInfo(dataFolder).isDir());
        Click(dialog, "brnExit");
    });
    ZQSTART_DOWN(app).ShowModal();
}

TEST_F(StarterWindows, TheUpdaterLogsWhatTheServerSaysOnLinesOfItsOwn) {
    const StandIn server;
    server.Connect(app);
    // Reads like an entry of the log. The comment published below puts it after a line break and
    // ends it with an escape sequence.
    const QString forged = "2026-01-01 00:00:00 -  Update installed";
    server.Run({"publish", Offer("notes.txt", "news"), "--comment", "News\r\n" + forged + "\x1b[2J"});
    dialogs.Expect("ZQUPDATER_PROC", [&](QWidget& dialog) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 30'000));
    });

    ZQUPDATER_PROC(app, CheckUpdate(app, StatusLine(app, [](const QString&) {}))).ShowModal();

    EXPECT_EQ(ReadFile(app.Path("notes.txt")), "news");
    const QStringList lines = Log().split("\r\n");
    // The break and the escape character are written out as visible text, which keeps the comment
    // on one line. A raw break would make the split above yield a line that begins with the copied
    // entry.
    EXPECT_THAT(lines, Contains(HasText("Data: News\\r\\n" + forged + "\\x1b[2J")));
    EXPECT_THAT(lines, Not(Contains(HasText(QRegularExpression("^" + QRegularExpression::escape(forged))))));
}

TEST_F(StarterWindows, AFileThatNeverEndsIsToldByNameAndReasonInTheUpdaterAndThenOnTheSplash) {
    StandIn flooding({"--flood", "big.bin", "--flood-size", "10"});
    flooding.Connect(app);
    flooding.Run({"database", "1388", dataFolder});
    // With a database folder already set, the splash goes on without the company setup, so no
    // script for that dialog is queued.
    app.SetDatabaseFolder(dataFolder);
    flooding.Run({"publish", Offer("big.bin", "0123456789")});
    // Should the refusal fail, the test ends with a failure, not with a full disk.
    QTimer::singleShot(std::chrono::seconds(60), [&] { flooding.Stop(); });
    const QString told = "Downloads stopped at big.bin: ";

    dialogs.Expect("ZQUPDATER_PROC", [&](QWidget& dialog) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return TextOf(dialog, "edMsg1").contains("Starting"); }, 60'000));
        EXPECT_THAT(TextOf(dialog, "edMsg1"), HasText(told));
        EXPECT_THAT(TextOf(dialog, "edMsg1"), Not(HasText("Downloads completed")));
        Screenshot(dialog, "updater_after_a_refused_update");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 30'000));
    });
    dialogs.Expect("ZQSPLASH", [&](QWidget& splash) {
        Tick(splash);
        Tick(splash);
        Tick(splash);  // the update
        EXPECT_THAT(TextOf(splash, "txtMessage"), HasText(told));
        Screenshot(splash, "splash_after_a_refused_update");
        // A refused update does not hold up the start: two more steps launch the program.
        Tick(splash);
        Tick(splash);
    });

    EXPECT_TRUE(ZQSPLASH(app).ShowModal());

    EXPECT_EQ(Starts(), "started\n");
    EXPECT_FALSE(QFile::exists(app.Path("big.bin")));
}

TEST_F(StarterWindows, TariffsAreCopiedByChoiceAndAnExistingDatabaseIsAdopted) {
    const StandIn server;
    server.Connect(app);
    server.Run({"database", "1388", dataFolder});

    dialogs.Expect("ZQSTART_DOWN", [&](QWidget& dialog) {
        // With no company picked the download is halted, which gives the first of the two
        // messages.
        ClickRow(dialog, "lstRespondents", "None");
        Click(dialog, "btnDownload");
        Click(dialog, "Command1");
        ClickRow(dialog, "lstRespondents", SampleCompany::kCompanyName);
        ClickRow(dialog, "lstTariffs", "Storage");
        Screenshot(dialog, "tariff_copy");
        Click(dialog, "btnTariffDownload");
        // Another company replaces the list of tariffs, and with no row of the new list picked the
        // copy button is off.
        ClickRow(dialog, "lstRespondents", "Bluestem");
        EXPECT_THAT(Entries(dialog, "lstTariffs"), ElementsAre("Wholesale Power Tariff"));
        EXPECT_FALSE(IsEnabled(dialog, "btnTariffDownload"));
        // The folder already holds a database, so naming it and leaving is enough to store it; no
        // download is needed.
        Type(dialog, "txtDestination", dataFolder);
        Click(dialog, "brnExit");
    });
    ZQSTART_DOWN(app).ShowModal();

    EXPECT_THAT(prompter.Titles(), ElementsAre("Download Halted", "Tariff Download Complete"));
    EXPECT_TRUE(QFile::exists(app.Path("imports/ZQexport_0120100002.zip")));
    EXPECT_EQ(app.Info("DB LOC"), dataFolder);
}

TEST_F(StarterWindows, InternetSettingsAreStoredAsTheyAreTyped) {
    app.SetInfo("ZEMB SERVER", "old.example");
    app.SetInfo("FTP REM PORT", "2121");

    dialogs.Expect("INETSETUP", [&](QWidget& dialog) {
        EXPECT_FALSE(IsEnabled(dialog, "FTP PORT"));
        Click(dialog, "FORCE NONPASS");
        EXPECT_TRUE(IsEnabled(dialog, "FTP PORT"));
        // The boxes checked below bear the names of their settings. Outer spaces go, an empty port
        // becomes 0, and an empty server falls back to the installation's own address.
        Type(dialog, "PROXY HOST", " proxy.example ");
        Type(dialog, "FTP REM PORT", "");
        Type(dialog, "ZEMB SERVER", "");
        for (const char* box : {"PROXY LOGON PSWD", "AUTH PSWD", "FTP PSWD"}) {
            Type(dialog, box, "open sesame");
        }
        Screenshot(dialog, "internet_setup");
    });
    INETSETUP(app).ShowModal();

    EXPECT_EQ(app.Info("FORCE NONPASS"), "Y");
    EXPECT_EQ(app.Info("PROXY HOST"), "proxy.example");
    EXPECT_EQ(app.Info("FTP REM PORT"), "0");
    EXPECT_EQ(app.Info("ZEMB SERVER"), Installation(app).ServerAddress());
    EXPECT_EQ(app.Info("FTP PSWD"), "open sesame");
    // The password reads back whole through Info, yet its text must not be found in the settings
    // file.
    EXPECT_THAT(ReadFile(app.Path(AppMisc::kInfoFile)), Not(HasText("sesam")));
}

}  // namespace
}  // namespace zq
