/*
 * Runs the program's main window as a user would, through its menu bar and toolbar, and checks the
 * windows, prompts and database state that follow. The fixture builds the window but does not
 * start it, so a test can first put settings, tables or a damaged database in place and then call
 * Start. Dialogs are scripted before the command that opens them, and their script runs while they
 * are up. A second station, `colleague`, shares the database and is used to hold or probe its
 * locks. Time comes from a clock the tests move by hand.
 */
#include "ui/shell/main_window.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QTabBar>
#include <QTimer>

#include <functional>

#include "framework/date_text.h"
#include "framework/server_link.h"
#include "framework/start_checks.h"
#include "maintenance/archive.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/tables/free_table.h"
#include "support/foreign_table.h"
#include "support/loopback_port.h"
#include "support/shared_tariff.h"
#include "support/windows.h"
#include "tariff/schema.h"
#include "ui/filings/filings_window.h"
#include "ui/search/search_window.h"
#include "ui/widgets/form_entry.h"
#include "ui/widgets/grid.h"
#include "ui/widgets/rich_text/notice_viewer.h"

namespace zq {
namespace {

/// A window whose grid takes typing.
class Notes final : public form_entry {
public:
    static constexpr auto kName = "ZQSEARCH";

    struct Note {
        QString text;
    };

    Notes(Workspace& workspace, TariffKey tariff) : form_entry(workspace, tariff, kName, "Notes") {
        Arrange(grid, {MakeCloseButton()}, {400, 300});
        // One row is needed so that there is a cell to edit.
        grid->SetRows({{"first"}});
    }

    // Initialised before the constructor's body runs, so Arrange and SetRows already find the
    // grid. The lambda writes an edited value back to the row; until the edit is finished, the row
    // keeps "first".
    Grid<Note>* const grid =
        new Grid<Note>("grdNotes", {{"Note", 0, &Note::text, {}, [](Note& note, const QVariant& value) {
                                         note.text = value.toString();
                                     }}});
};

/// Calls back when a control gets the focus.
class FocusWatch final : public QObject {
public:
    // Qt drops the filter by itself when this object is destroyed, so a watch may be a local
    // variable, but it has to live as long as the focus is of interest.
    FocusWatch(QWidget& control, std::function<void()> focused) : focused(std::move(focused)) {
        control.installEventFilter(this);
    }

private:
    // Runs before the control handles the event, and returns false so that the focus change goes
    // on as usual.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            focused();
        }
        return false;
    }

    std::function<void()> focused;
};

// The window is declared last and so destroyed first, while the dialog script and the stations it
// works with still exist.
class Shell : public SharedTariff {
protected:
    // Called by each test once its files and settings are ready. A failed assertion in here leaves
    // only this function, not the test that called it.
    void Start() {
        window.resize(1200, 780);
        window.show();
        ASSERT_TRUE(window.Start());
    }

    void ChooseFromMenu(const QString& caption) { Choose(*window.menuBar(), caption); }

    /// A folder whose container is no database at all.
    QString DamagedFolder() {
        const QString damaged = folder.Make("damaged");
        WriteFile(PathIn(damaged, kContainerFile), QByteArray(4096, 'x'));
        return damaged;
    }

    DialogScript dialogs;
    MainWindow window{mine};
};

TEST_F(Shell, TheToolbarChoosesTheContextAndFollowsIt) {
    // This company gets no tariff, which the end of the test relies on.
    CompanyRow company;
    company.respondent_id = 7;
    company.respondent_name = "Acme";
    Add(company);
    const TariffKey oil = AddTariff("Oil Tariff");
    Start();
    EXPECT_THAT(Entries(window, "cboRespondent1"), ElementsAre("Acme", kCompanyName));

    Pick(window, "cboTariff1", "Oil");
    EXPECT_EQ(mine.context.CurrentTariff(), oil);
    // One window from the start and one for the tariff just picked.
    ASSERT_THAT(window.workspace.Forms(), SizeIs(2));

    dialogs.Expect("NEWTARIFF", [&](QWidget& dialog) {
        EXPECT_FALSE(IsEnabled(window, "cboTariff1"));
        // The line break must not get into the name: the list is expected to show plain "Crude
        // Tariff".
        Type(dialog, "txtTitle", "Crude Tariff\n");
    });
    ChooseFromMenu("Change Tariff Name");
    EXPECT_THAT(Entries(window, "cboTariff1"), ElementsAre("Crude Tariff", "Gas Tariff"));
    EXPECT_EQ(TextOf(window, "cboTariff1"), "Crude Tariff");
    // The rename reaches the window of the renamed tariff and leaves the other one's text alone.
    EXPECT_THAT(TextOf(*window.workspace.Forms().back(), "infoEdit"), HasText("Crude"));
    EXPECT_THAT(TextOf(*window.workspace.Forms().front(), "infoEdit"), HasText("Gas"));
    Screenshot(window, "main_window");

    Pick(window, "cboRespondent1", "Acme");
    EXPECT_EQ(TextOf(window, "cboTariff1"), "<No Tariffs in System>");
    // The context moves to the company although it has no tariff, and -1 stands in the tariff's
    // place.
    EXPECT_EQ(mine.context.CurrentTariff(), (TariffKey{7, -1}));
}

/// How many parts the index of the bodies holds: each commit that writes to it adds one.
int BodyParts(Desktop& desktop) {
    // The index table has many rows for one part, all with the same segid, so distinct values are
    // counted.
    return desktop.Database()
        .Query("SELECT count(DISTINCT segid) FROM main.ZQ_APPROVED_text_idx")
        .at(0)
        .at(0)
        .ToInt();
}

// The window asks now and then whether the user has been away for long enough; the program's clock says how
// long that was, so the timer is fired here rather than waited for.
TEST_F(Shell, TheTextIndexesMergeOnlyOnceTheUserHasLeftTheProgramAloneWithNothingUnderWay) {
    Start();
    for (const QString number : {"1.", "2.", "3.", "4.", "5."}) {
        AddSection(number);  // each in a commit, and so in a part, of its own
    }
    const int parts = BodyParts(mine);
    // With too few parts a merge would have nothing to reduce, and the checks below would prove
    // nothing.
    ASSERT_GE(parts, 4);
    auto* timer = window.findChild<QTimer*>("idleMerges");
    ASSERT_NE(timer, nullptr);
    // The timeout signal is private to QTimer and cannot be emitted from here, so it is invoked by
    // name. The connected code has run by the time the call returns.
    const auto fires = [&] { QMetaObject::invokeMethod(timer, "timeout"); };
    // Two seconds are enough for a merge, so when none happens during the cases below, it is the
    // work under way that held it back.
    const auto firesOnceQuiet = [&] {
        clock.Wait(std::chrono::seconds(2));
        fires();
    };

    // One millisecond short of the two seconds.
    clock.Wait(std::chrono::milliseconds(1999));
    fires();
    EXPECT_EQ(BodyParts(mine), parts) << "before the quiet time";
    clock.Wait(std::chrono::seconds(1));
    // Starts the quiet time afresh. Without the key, 3.999 seconds would have passed at the next
    // firing; with it, just one.
    QTest::keyClick(&window, Qt::Key_Shift);
    clock.Wait(std::chrono::seconds(1));
    fires();
    EXPECT_EQ(BodyParts(mine), parts) << "a second after a key";

    // Stands in for the server on this machine, so the transfer below stays under way until it
    // gives up.
    const LoopbackPort silent;
    mine.app.SetInfo("ZEMB SERVER", "127.0.0.1:" + silent.port);
    // Each entry starts some work and fires the timer from inside it, not before or after.
    const std::pair<const char*, std::function<void()>> underWay[] = {
        {"a dialog",
         [&] {
             dialogs.Expect("INETSETUP", [&](QWidget&) { firesOnceQuiet(); });
             ChooseFromMenu("ZEMB Communications Setup");
         }},
        {"a transaction", [&] { Database().ReadConsistently(firesOnceQuiet); }},
        {"a colleague's write",
         [&] {
             EXPECT_TRUE(colleague.Database().Transact([&] {
                 firesOnceQuiet();
                 return true;
             }));
         }},
        {"a transfer",
         [&] {
             QTimer meanwhile;
             // With an interval of zero this runs whenever the transfer lets events through. Each
             // round moves the clock a minute, which makes a merge due and also brings the
             // transfer to its timeout.
             meanwhile.callOnTimeout([&] {
                 clock.Wait(std::chrono::minutes(1));  // the server's patience runs out in a few
                 fires();
             });
             meanwhile.start(0);
             EXPECT_FALSE(DoHTTPReq(mine.app, "CustListNew", folder.Path("reply.txt"), 1024));
         }},
    };
    for (const auto& [name, during] : underWay) {
        // Counted anew for each case, so that one case's writes do not blur the next comparison.
        const int before = BodyParts(mine);
        during();
        EXPECT_EQ(BodyParts(mine), before) << "during " << name;
    }

    // The last activity now lies almost an hour ahead of the clock. Two quiet periods of two
    // seconds must do, rather than waiting for the clock to catch up.
    clock.now = clock.now.addSecs(-3600);  // the user puts the clock back an hour
    firesOnceQuiet();
    firesOnceQuiet();
    EXPECT_LT(BodyParts(mine), parts) << "once quiet, though the clock was put back";
    EXPECT_EQ(timer->interval(), 200) << "the next step follows soon";
    // Further steps need no new quiet time, so the clock stands still here. The limit of 100 turns
    // a merge that never ends into a failure instead of a hang.
    for (int step = 0; step < 100 && timer->interval() != 2000; ++step) {
        fires();
    }
    EXPECT_EQ(timer->interval(), 2000) << "and once none is left, the next quiet time";
}

// Once the database's folder is back after its lock file was lost, a command of the main menu or of the
// toolbar opens the database anew, as a window's command does, so that changes are saved again.
TEST_F(Shell, TheMenuAndTheToolbarOpenTheDatabaseAnewOnceItsFolderIsBack) {
    Start();
    const QString away = databaseFolder + " moved";
    const struct {
        const char* name;
        std::function<void()> command;
    } cases[] = {
        {"a bar of the main menu", [&] { ChooseFromMenu("Filings"); }},
        {"a button of the toolbar", [&] { Click(window, "btnTariffContents"); }},
        {"a choice in the toolbar", [&] { Pick(window, "cboTariff1", kTariffTitle); }},
    };
    for (const auto& [name, command] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QDir().rename(databaseFolder, away));
        // Confirms that the loss has taken effect: while the folder is away, no table can be
        // locked.
        ASSERT_FALSE(mine.Database().LockTable(TariffRow::kTable));
        ASSERT_TRUE(QDir().rename(away, databaseFolder));
        // Drops earlier prompts, so that the check after the command concerns that command alone.
        prompter.shown.clear();

        command();

        EXPECT_THAT(prompter.shown, IsEmpty());
        EXPECT_TRUE(mine.Database().LockTable(TariffRow::kTable)) << "a change goes through again";
    }
}

TEST_F(Shell, ExitAsksEachTimeWhileADataEntryWindowIsOpen) {
    Start();

    // The test opens no window itself; the one that Start opens already counts as data entry and
    // brings up the question.
    prompter.WillAnswer(Answer::No);
    ChooseFromMenu("Exit");
    EXPECT_TRUE(window.isVisible() && window.workspace.DataScreensExist());

    prompter.WillAnswer(Answer::Yes);
    // Closing the window directly asks the same question as the menu command, even though it was
    // answered before.
    EXPECT_TRUE(window.close());
    EXPECT_THAT(window.workspace.Forms(), IsEmpty());
}

TEST_F(Shell, ADamagedDatabaseLeavesOnlyWhatMayMendIt) {
    // Has to be set before Start, which opens the database at this place.
    mine.app.SetInfo("DB LOC", DamagedFolder());
    Start();

    EXPECT_FALSE(IsEnabled(window, "btnTariffContents"));
    EXPECT_EQ(TextOf(window, "cboRespondent1"), "<no respondents found>");
    const QStringList bars = EnabledBars(*window.menuBar());
    EXPECT_THAT(bars, Contains("ZEMB Communications Setup"));
    EXPECT_THAT(bars, Not(Contains(testing::AnyOf("Search", "Export Tariff", "General Options"))));

    dialogs.Expect("INETSETUP");
    ChooseFromMenu("ZEMB Communications Setup");
    // Checked again because a command that works without the database must not bring the toolbar
    // back to life.
    EXPECT_FALSE(IsEnabled(window, "btnTariffContents"));
}

TEST_F(Shell, TheToolbarAndTheContentsWindowShareOneFilingsWindow) {
    mine.app.SetInfo("REV CHECK", DateTimeText(clock.Now()));
    Start();

    Click(window, "btnShowFilings");
    // The closed window must not be taken for an open one. The contents window then opens a new
    // one, and the toolbar has to find that instead of adding a second.
    window.workspace.Forms<REVISIONS>().at(0)->Close();
    Click(window, "btnRevisions");
    EXPECT_THAT(window.workspace.Forms<REVISIONS>(), SizeIs(1));
    Click(window, "btnShowFilings");

    EXPECT_THAT(window.workspace.Forms<REVISIONS>(), SizeIs(1));
}

TEST_F(Shell, TheMenuOpensTheSearchForTheTariffInTheToolbar) {
    const TariffKey oil = AddTariff("Oil Tariff");
    Start();
    // Opens the window for the first tariff, so that the second command has to move an existing
    // window to the other tariff.
    ChooseFromMenu("Search");
    Pick(window, "cboTariff1", "Oil");

    ChooseFromMenu("Search");

    ASSERT_THAT(window.workspace.Forms<ZQSEARCH>(), SizeIs(1));
    EXPECT_EQ(window.workspace.Forms<ZQSEARCH>().front()->tariff, oil);
}

TEST_F(Shell, TheReportsMenuAndTheContentsWindowLeadToEveryDocument) {
    AddSection("1.", "Rates");
    Start();
    // Looks up the last window at each call, since nearly every command below puts another one
    // there. The return type is spelled out so that a reference comes back, not a copy.
    const auto front = [&]() -> baseform& { return *window.workspace.Forms().back(); };

    dialogs.Expect("NAESBGEN");
    Click(window, "btnNAESB");
    Click(window, "btnPrint");
    ASSERT_EQ(front().objectName(), "PRINTTARIFF");
    // Another button of the same name: the earlier click opened the print window, this one is
    // inside it and leads to the preview.
    Click(front(), "btnPrint");
    EXPECT_EQ(front().windowTitle(), "Tariff Print Preview/Export");

    ChooseFromMenu("Filing Status Report");
    Click(front(), "btnRun");
    EXPECT_EQ(front().objectName(), "TXREPORT");
    ChooseFromMenu("Filing Rules Listing (all filings)");
    EXPECT_EQ(front().windowTitle(), "Filing Rules Listing");
}

/// The keys that Alt takes to a control of a window, as its captions mark them.
QSet<QChar> AccessKeys(const QWidget& window) {
    QStringList captions;
    for (const auto* button : window.findChildren<QAbstractButton*>()) {
        captions << button->text();
    }
    for (const auto* label : window.findChildren<QLabel*>()) {
        captions << label->text();
    }
    for (const auto* box : window.findChildren<QGroupBox*>()) {
        captions << box->title();
    }
    for (const auto* tabs : window.findChildren<QTabBar*>()) {
        for (int tab = 0; tab < tabs->count(); ++tab) {
            captions << tabs->tabText(tab);
        }
    }
    QSet<QChar> keys;
    for (const QString& caption : captions) {
        // A doubled ampersand is a literal one and marks no key, so it goes first: "Save && E&xit"
        // yields x. A lone ampersand at the end of a caption has no letter after it and is
        // skipped.
        const QString marked = QString(caption).replace("&&", "");
        if (const qsizetype at = marked.indexOf('&'); at >= 0 && at + 1 < marked.size()) {
            keys.insert(marked[at + 1].toLower());
        }
    }
    return keys;
}

// Alt and a key of the menu bar opens its menu even while a window has a control of that key.
TEST_F(Shell, NoWindowHasAnAccessKeyOfTheMenuBar) {
    AddSection("1.", "Rates");
    Start();
    QSet<QChar> menuKeys;
    for (const QAction* menu : window.menuBar()->actions()) {
        const qsizetype at = menu->text().indexOf('&');
        // A menu without a mark would give -1, and the next line would then take its first letter,
        // at index 0, for its key.
        ASSERT_GE(at, 0) << menu->text().toStdString();
        menuKeys.insert(menu->text()[at + 1].toLower());
    }
    for (const char* command :
         {"Contents", "Filings", "Search", "Filing Status Report", "Filing Rules Listing (all filings)"}) {
        ChooseFromMenu(command);
    }
    Click(window, "btnPrint");
    // Five commands and the print window make six; with fewer, some window would escape the
    // comparison.
    ASSERT_GE(window.workspace.Forms().size(), 6U);
    for (const baseform* form : window.workspace.Forms()) {
        SCOPED_TRACE(form->objectName().toStdString());
        EXPECT_THAT(AccessKeys(*form).intersect(menuKeys), IsEmpty());
    }
}

TEST_F(Shell, TheRulesListingFirstFinishesTheEditOfAGridCell) {
    Start();
    // The cell's editor can only be found through the focus widget while the window is active.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Notes& notes = *window.workspace.DoForm<Notes>(tariff);
    QTableView& grid = Find<QTableView>(notes, "grdNotes");
    grid.setFocus();
    grid.edit(grid.model()->index(0, 0));
    // Goes into the open editor and is not confirmed, so the row itself still holds "first".
    QTest::keyClicks(QApplication::focusWidget(), "typed");
    // Stays empty if the Close button never gets the focus, which sets that failure apart from an
    // unfinished edit.
    std::optional<QString> noteWhenClosing;
    // Reads the row at the moment the focus arrives. The editor loses the focus before that and
    // hands over its text, so "typed" must already be there.
    const FocusWatch watch(Find<QWidget>(notes, "btnClose"),
                           [&] { noteWhenClosing = notes.grid->Rows().at(0).text; });

    ChooseFromMenu("Filing Rules Listing (all filings)");

    EXPECT_EQ(noteWhenClosing, "typed") << "The Close button took the focus, and the edit was finished.";
    EXPECT_EQ(window.workspace.Forms().back()->windowTitle(), "Filing Rules Listing");
}

TEST_F(Shell, ADatabaseCanBeRestoredUntilATariffIsFiled) {
    // A second station with the database open would stand in the way of the exclusive work below.
    colleague.CloseDatabase();
    Start();
    prompter.WillAnswer(Answer::Yes);
    dialogs.Expect("DATABASEBACKUP", [](QWidget& dialog) { Click(dialog, "btnExport"); });
    ChooseFromMenu("Backup (Archive) Database");
    EXPECT_FALSE(window.workspace.DataScreensExist());
    // Added after the backup, so its absence from the toolbar later proves that the archive's
    // state came back.
    AddTariff("Later");
    // The tariff was added behind the window's back, so the toolbar has to be told.
    Q_EMIT window.workspace.TariffListChanged();

    prompter.WillPick(FilesIn(ArchiveFolder(mine)).value(0));
    dialogs.Expect("DATABASERESTORE", [](QWidget& dialog) {
        Click(dialog, "btnSelectFolder");
        Click(dialog, "btnRestore");
    });
    ChooseFromMenu("Restore from Archive");
    EXPECT_THAT(Entries(window, "cboTariff1"), ElementsAre(kTariffTitle));

    SetTariffStatus(StatusCode::BaselinePending);
    // No dialog is scripted this time, as the refusal must come before one opens.
    ChooseFromMenu("Restore from Archive");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Proceed with Backup?", "Backup created", "Process Complete",
                                               "Restore not Allowed"));
    EXPECT_EQ(prompter.presets["Proceed with Backup?"], Answer::No);
}

TEST_F(Shell, TroubleshootingLetsGoOfTheDatabaseForItsDuration) {
    Start();
    prompter.WillAnswer(Answer::Yes);
    // The colleague can get an exclusive lock only if this station has released the database while
    // the dialog is up.
    dialogs.Expect("SENDDB", [&](QWidget&) { EXPECT_TRUE(colleague.Database().LockExclusive()); });

    ChooseFromMenu("Troubleshooting - send DB to ZEMB");

    EXPECT_TRUE(mine.HasDatabase() && IsEnabled(window, "btnTariffContents"));
}

TEST_F(Shell, AnOrderedCleanOutOpensTheBackupDialogAtTheStart) {
    colleague.CloseDatabase();
    // The order is read during Start, so the table, the answer and the dialog's script all have to
    // be in place before it.
    WriteForeignTable(mine.app.Path("sysmod.dbf"),
                      "operation C(20); dbvermin C(4); dbverset C(4); dvalid D; evalcond C(4)",
                      "('DEL ALL TAR', '', '2'),");
    prompter.WillAnswer(Answer::Yes);
    dialogs.Expect("DATABASEBACKUP", [](QWidget& dialog) { Click(dialog, "btnExport"); });

    Start();

    EXPECT_EQ(TextOf(window, "cboTariff1"), "<No Tariffs in System>");
}

TEST_F(Shell, AChangeOfLocationShowsTheOtherDatabaseOrSaysThatItCannot) {
    const QString other = folder.Make("other data");
    // Taken before "Only Here" is added, so the two databases can be told apart by their tariff
    // lists.
    Database().Snapshot(PathIn(other, kContainerFile));
    AddTariff("Only Here");
    Start();
    // The answer and the folder are queued first, because the menu command uses them before it
    // returns.
    const auto moveTo = [&](const QString& target) {
        prompter.WillAnswer(Answer::Yes);
        prompter.WillPick(target);
        ChooseFromMenu("Set ZEMB TARIFF DB Location");
    };

    moveTo(other);
    EXPECT_EQ(prompter.LastText(), "Database location successfully changed");
    EXPECT_THAT(Entries(window, "cboTariff1"), ElementsAre(kTariffTitle));

    moveTo(DamagedFolder());
    EXPECT_THAT(prompter.LastText(), HasText("cannot be read"));
    // After the failed move the window does not go on offering the tariffs of the previous
    // database.
    EXPECT_FALSE(IsEnabled(window, "cboTariff1"));
}

TEST_F(Shell, NewReleaseNotesShowAtTheStartWithTheNewestCurrent) {
    FreeTable notes = FreeTable::Create(
        mine.app.Path(kReleaseNotesFile),
        {{"ver_info", FreeField::Type::Character, 40}, {"ver_notes", FreeField::Type::Memo}});
    notes.Append(Record{{"ver_info", "Version 1.0"}, {"ver_notes", "The first."}});
    // Appended last and expected to be the current row when the dialog opens.
    notes.Append(Record{{"ver_info", "Version 1.1"}, {"ver_notes", "The second."}});
    dialogs.Expect("DISPVERINFO", [](QWidget& dialog) {
        EXPECT_EQ(TextOf(dialog, "edNotes"), "The second.");
        ClickRow(dialog, "grdVersions", "1.0");
        EXPECT_EQ(TextOf(dialog, "edNotes"), "The first.");
        Screenshot(dialog, "release_notes");
    });
    Start();

    // With the table gone, the menu command must still open the dialog, with a placeholder as its
    // only row.
    QFile::remove(notes.Path());
    dialogs.Expect("DISPVERINFO", [](QWidget& dialog) {
        EXPECT_THAT(Entries(dialog, "grdVersions"), ElementsAre("<Version Table not Found>"));
    });
    ChooseFromMenu("Version Release Notes");
}

TEST_F(Shell, TheStartLogsTheVersionTableAndShowsTodaysNotice) {
    using enum FreeField::Type;
    FreeTable::Create(mine.app.Path("ZQsubver.dbf"),
                      {{"FILENAME", Character, 32}, {"update_num", Character, 8}})
        .Append(Record{{"FILENAME", "CODES.ZIP"}, {"update_num", "17"}});
    // The notice starts and ends today, so it shows only if both ends of the period count.
    FreeTable::Create(
        mine.app.Path("swnotice.dbf"),
        {{"date_start", Date}, {"date_end", Date}, {"endmsgver", Character, 8}, {"raw_text", Memo}})
        .Append(Record{{"date_start", clock.Today()},
                       {"date_end", clock.Today()},
                       {"endmsgver", "999"},
                       {"raw_text", R"({\rtf1 Closed on Friday.})"}});

    Start();

    EXPECT_THAT(window.workspace.Forms<SWNOTICE>(), SizeIs(1));
    // The name is padded to 41 characters, here 9 letters and 32 blanks, before the number
    // follows.
    EXPECT_THAT(myStation.Log(), HasText(QString("CODES.ZIP").leftJustified(41) + "17\r\n"));
}

TEST_F(Shell, F1ShowsTheTopicOfTheDialogInFront) {
    Start();
    dialogs.Expect("INETSETUP", [](QWidget& dialog) {
        QTest::keyClick(&dialog, Qt::Key_F1);
        // The help page is looked for inside the dialog, because help opened from a dialog belongs
        // to it; the menu's help below is found in the main window.
        EXPECT_THAT(TextOf(dialog, "page"), HasText("FTP proxy"));
        Screenshot(Find(dialog, "HELP"), "help_topic");
    });
    ChooseFromMenu("ZEMB Communications Setup");

    ChooseFromMenu("Help");
    EXPECT_THAT(TextOf(window, "page"), HasText("Topics"));
    Screenshot(Find(window, "HELP"), "help_contents");
}

TEST(HelpPages, EveryLinkLeadsToAPage) {
    const QFileInfoList pages = QDir(":/help").entryInfoList({"*.html"});
    // Without pages the loop would check nothing and the test would pass.
    ASSERT_FALSE(pages.isEmpty());
    for (const QFileInfo& page : pages) {
        const QString html = QString::fromUtf8(ReadFile(page.filePath()));
        for (const auto& link : QRegularExpression("href=\"(.*?)\"").globalMatch(html)) {
            // A link is taken as a file name relative to its page, so one with an anchor, such as
            // "a.html#b", or one to an outside address would fail here.
            EXPECT_TRUE(page.dir().exists(link.captured(1))) << qPrintable(link.captured(1));
        }
    }
}

}  // namespace
}  // namespace zq
