/*
 * Drives the section editor as a user would, with clicks, typed keys, menus and scripted answers,
 * and checks each outcome in what the database stores, what the user was told and what a
 * colleague's connection can still do. The fixture keeps one workspace, one prompter and one clock
 * for a whole test, so a test clears the prompter's list when it wants only the messages of its
 * next step. Most tests open a row, disturb something meanwhile, then save or close and read the
 * row again. A few drive SectionEdit directly, where the order of transaction, lock and stamp
 * matters more than the window.
 */
#include "ui/editor/section_editor.h"

#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>

#include "platform/os/files.h"
#include "platform/richtext/formats.h"
#include "support/faults.h"
#include "support/metafiles.h"
#include "support/shared_tariff.h"
#include "support/windows.h"
#include "tariff/sections.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {
namespace {

// Adds to the shared tariff and its windows the shortcuts for opening an editor, typing into its
// text and reading back the stored row. Row helpers are templates over the row type, so approved
// and proposed rows go through the same code, the table coming from Version::kTable.
class SectionEditor : public WithWindows<SharedTariff> {
protected:
    // DoForm gives a null pointer when no window comes of the call, and this dereferences it at
    // once. Use it only for rows that are known to open; the tests on deleted rows call DoForm
    // themselves and compare with nullptr.
    template <class Version>
    EDSECTION& Open(const Version& row, EditorMode mode = EditorMode::Edit) {
        return *workspace.DoForm<EDSECTION>(row.recno, Version::kTable, mode);
    }

    // Reads the row from the database at every call, so a result kept in a variable does not
    // follow later saves. The row must exist: value() throws on an empty optional, which is what a
    // deleted row would give.
    template <class Version>
    [[nodiscard]] WithText<Version> Stored(const Version& row) {
        return Database().First<WithText<Version>>(AtRow(row.recno)).value();
    }

    static TextSheet& Sheet(QWidget& editor) { return Find<TextSheet>(editor, "oTx"); }
    // Keys go in wherever the cursor stands and replace nothing. In a freshly opened editor that
    // is the start of the text, so typing "New " before "Old text" gives "New Old text", the
    // result many tests expect.
    static void Write(QWidget& editor, const QString& text) { QTest::keyClicks(&Sheet(editor), text); }
    static QString Text(QWidget& editor) { return PlainText(Sheet(editor).Text()); }

    // Clicks first and then takes whatever popup is active, so the button has to open its menu
    // without blocking the click. The cast to a reference throws if the popup is something other
    // than a menu.
    static QMenu& MenuOf(QWidget& editor, const QString& button) {
        Click(editor, button);
        return dynamic_cast<QMenu&>(*QApplication::activePopupWidget());
    }

    /// Saves while the database's folder stands elsewhere, which the desktop takes for a lost lock file.
    void SaveWhileTheFolderIsAway(EDSECTION& editor, const QString& away) {
        // ASSERT_TRUE needs a function that returns void, and it leaves only this helper, not the
        // test that called it. The caller also has to rename the folder back before it reads
        // stored rows again.
        ASSERT_TRUE(QDir().rename(databaseFolder, away));
        Click(editor, "btnSave");
    }

    // Initialised once the base classes are built, since adding a section needs their database.
    // GoogleTest builds a new fixture for each test, so every test starts with "1.", "Rates" and
    // "Old text".
    const ApprovedRow section = AddSection("1.", "Rates", "Old text");
};

TEST_F(SectionEditor, SavesTextAndFieldsAndHoldsTheRowUntilItCloses) {
    QSignalSpy saves(&workspace, &Workspace::SectionSaved);
    EDSECTION& editor = Open(section);
    // A second opening of the same row, even in another mode, brings back the window already open
    // instead of a second one that would compete for the row.
    EXPECT_EQ(&Open(section, EditorMode::View), &editor);
    EXPECT_EQ(editor.windowTitle(), "Tariff Section");
    EXPECT_FALSE(IsEnabled(editor, "btnUndo"));
    Settle();
    EXPECT_EQ(editor.focusWidget(), &Sheet(editor));

    // Bold is switched on before any key is typed, so it applies to the new words. The check on
    // the stored text below relies on this order.
    Click(editor, "btnBold");
    Write(editor, "New ");
    // What is typed is tidied before it is stored: " 1.2" loses its leading space and gains the
    // closing dot, giving "1.2.".
    Type(editor, "txtSectNum", " 1.2");
    Type(editor, "txtSectTitle", "Firm Rates");
    Type(editor, "txtEffectiveDate", "03/09/2026");
    // Five digits are typed and 1234 is stored, so the fifth is dropped without a message and the
    // save still goes through.
    Type(editor, "txtApplyOrd", "12345");
    EXPECT_EQ(editor.windowTitle(), "Tariff Section *");
    Click(editor, "btnSave");

    const auto stored = Stored(section);
    EXPECT_EQ(stored.sect_plain, "New Old text");
    // A new QTextCursor stands at the start of the document, where charFormat() gives the format
    // of the first character, here the "N" of "New ".
    EXPECT_TRUE(QTextCursor(ReadDocument(stored.sect_text).body.get()).charFormat().font().bold());
    EXPECT_EQ(stored.sect_num, "1.2.");
    EXPECT_EQ(stored.sect_title, "Firm Rates");
    EXPECT_EQ(stored.effective_date, Day("2026-03-09"));
    EXPECT_EQ(stored.apply_ord, 1234);
    EXPECT_EQ(stored.sect_author, mine.app.cUserID);
    EXPECT_EQ(stored.locked_by, mine.app.cUserID);
    EXPECT_EQ(editor.windowTitle(), "Tariff Section");
    EXPECT_EQ(saves.count(), 1);
    // Saving does not let the row go: while the editor stays open a colleague cannot delete it.
    // The same deletion succeeds after the close further down, which shows that both the stamp and
    // the lock went.
    EXPECT_FALSE(SectionDelete(colleague, section.Section()));

    Write(editor, "dropped");
    prompter.WillAnswer(Answer::No);
    Click(editor, "btnClose");
    EXPECT_EQ(Stored(section).sect_plain, "New Old text");
    EXPECT_EQ(Stored(section).locked_by, "");
    EXPECT_TRUE(SectionDelete(colleague, section.Section()));
    EXPECT_THAT(prompter.Titles(), ElementsAre("Save Changes"));
}

// On a share each transaction costs round trips before its first page: an opening for editing reads what it
// shows in the transaction that stamps the row, one for viewing in a read of its own. Whatever refuses the
// row writes nothing, and is told once that transaction is over (the scripted user fails the test otherwise).
TEST_F(SectionEditor, OpensInOneTransactionThatWritesNothingButTheStampOfARowItTakes) {
    // One way of opening a row, with what happens to the row beforehand and what the opening may
    // cost and tell. The lock that meanwhile returns, if any, has to outlive the opening, which is
    // why it is handed back and not dropped inside the function.
    struct Opening {
        const char* name;
        EditorMode mode;
        std::function<std::optional<Lock>(const ApprovedRow&)> meanwhile;
        bool stamps;
        QStringList told;
        qint64 reads;  ///< Transactions that only read: a refusal that waited for the row reads it again.
    };
    const auto nothing = [](const ApprovedRow&) { return std::optional<Lock>(); };
    const Opening openings[] = {
        {"for editing", EditorMode::Edit, nothing, true, {}, 0},
        {"for viewing", EditorMode::View, nothing, false, {}, 1},
        {"a colleague's stamp left behind",
         EditorMode::Edit,
         [this](const ApprovedRow& row) {
             // A stamp with no lock behind it. The row is refused on the stamp alone, with two
             // notices and no further read, whereas the lock without a stamp in the next case
             // gives one notice and one more read.
             Set(ApprovedRow::kTable, AtRow(row.recno), {{"locked_by", "GONE"}, {"t_stamp", clock.Now()}});
             return std::optional<Lock>();
         },
         false,
         {"Data in Use", "Data in Use"},
         0},
        {"a colleague's lock",
         EditorMode::Edit,
         [this](const ApprovedRow& row) { return std::optional(ColleagueLocks(row)); },
         false,
         {"Data in Use"},
         1},
    };
    int number = 1;
    for (const auto& [name, mode, meanwhile, stamps, told, reads] : openings) {
        SCOPED_TRACE(name);
        // The fixture already holds "1.", so the counter is raised before use and the rows are
        // numbered "2." to "5.".
        const ApprovedRow row = AddSection(QString("%1.").arg(++number), "Charges", "Their text");
        // Kept in a variable so that a colleague's lock lasts until the end of this round, past
        // the opening and all its checks.
        const std::optional<Lock> held = meanwhile(row);
        const QString stampBefore = Stored(row).locked_by;
        prompter.shown.clear();
        // Both counters are taken after meanwhile has run and the stamp was read, so the
        // preparation of the case is not counted as work of the opening.
        const qint64 colleagueSaw = colleague.Database().DataVersion();
        const qint64 readsBefore = Database().ReadTransactions();

        EDSECTION& editor = Open(row, mode);
        Settle();
        // Worked out before the checks below, because Stored reads the database too and could add
        // to the count.
        const qint64 readsMade = Database().ReadTransactions() - readsBefore;

        EXPECT_EQ(Text(editor), "Their text");
        EXPECT_EQ(Stored(row).locked_by, stamps ? mine.app.cUserID : stampBefore);
        // The colleague's connection sees its data version change only if someone else committed a
        // write in between. Comparing it with stamps covers both directions: a row that is taken
        // must be written, and a refused or viewed one must leave the database untouched.
        EXPECT_EQ(colleague.Database().DataVersion() != colleagueSaw, stamps) << "whether it wrote";
        EXPECT_EQ(prompter.Titles(), told);
        EXPECT_EQ(readsMade, reads);
        editor.Release();
    }

    // A row that no longer exists gives no window at all, one message and no write.
    const ApprovedRow gone = AddSection("9.");
    ASSERT_TRUE(SectionDelete(mine, gone.Section()));
    prompter.shown.clear();
    qint64 colleagueSaw = colleague.Database().DataVersion();
    EXPECT_EQ(workspace.DoForm<EDSECTION>(gone.recno, ApprovedRow::kTable, EditorMode::Edit), nullptr);
    EXPECT_EQ(colleague.Database().DataVersion(), colleagueSaw);
    EXPECT_THAT(prompter.Titles(), ElementsAre("System Error: Record out of range"));

    // Once the tariff is pending, asking to edit still opens a window, but for viewing: no stamp,
    // no write, and a notice that says why.
    SetTariffStatus(StatusCode::BaselinePending);
    prompter.shown.clear();
    colleagueSaw = colleague.Database().DataVersion();
    EXPECT_EQ(TextOf(Open(section), "Txteditstatus1"), "Viewing");
    EXPECT_EQ(colleague.Database().DataVersion(), colleagueSaw);
    EXPECT_EQ(Stored(section).locked_by, "");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Section Cannot Be Changed"));
}

// What the editor shows is what it stamped: while its opening lasts, a colleague's save waits or is refused.
TEST_F(SectionEditor, NoColleaguesSaveComesBetweenWhatTheOpeningShowsAndWhatItStamps) {
    // With OpeningRead::Held the constructor already starts the transaction and reads the row. The
    // colleague's update therefore fails here, before Begin has stamped anything.
    SectionEdit opening(mine, ApprovedRow::kTable, section.recno, EditorMode::Edit, OpeningRead::Held);
    Container& theirs = colleague.Database();
    EXPECT_FALSE(theirs.Transact([&] {
        theirs.Update(ApprovedRow::kTable, AtRow(section.recno), {{"sect_title", "Theirs"}});
    }));

    // Begin stamps the row in the transaction that read it. The title shown, the title stored and
    // the stamp have to agree afterwards, and Version() must carry the new stamp as well, not the
    // row as it was before.
    ASSERT_TRUE(opening.Begin());
    EXPECT_EQ(opening.CurrentState(), SectionEdit::State::Editing);
    const auto stored = Stored(section);
    EXPECT_EQ(stored.sect_title, opening.Version().sect_title);
    EXPECT_EQ(stored.sect_title, "Rates");
    EXPECT_EQ(stored.locked_by, mine.app.cUserID);
    EXPECT_EQ(opening.Version().locked_by, mine.app.cUserID);
    opening.End();
}

TEST_F(SectionEditor, AFullDiskIsReportedAndTheTextStaysToBeSavedLater) {
    EDSECTION& editor = Open(section);
    Write(editor, "New ");
    {
        // The disk counts as full only while this object lives. The inner braces end it before the
        // second save, which then has to succeed with the same text, typed once.
        const FullDisk full(0);
        Click(editor, "btnSave");
    }
    EXPECT_THAT(prompter.Titles(), ElementsAre("Section Not Saved"));
    EXPECT_EQ(Stored(section).sect_plain, "Old text");
    EXPECT_EQ(editor.windowTitle(), "Tariff Section *");

    Click(editor, "btnSave");
    EXPECT_EQ(Stored(section).sect_plain, "New Old text");
}

TEST_F(SectionEditor, TheDatabaseFolderMovedAwayAndBackTellsOnceAndThenSavesTheKeptText) {
    EDSECTION& editor = Open(section);
    Write(editor, "New ");
    const QString away = databaseFolder + " moved";

    SaveWhileTheFolderIsAway(editor, away);

    EXPECT_THAT(prompter.Titles(), ElementsAre("Database Lock File Lost"));
    // Losing the lock file does not turn the window to view-only: it stays in editing with its
    // changes marked as unsaved, so the kept text can still be saved from it.
    EXPECT_EQ(TextOf(editor, "Txteditstatus1"), "Editing");
    EXPECT_EQ(editor.windowTitle(), "Tariff Section *");

    ASSERT_TRUE(QDir().rename(away, databaseFolder));
    prompter.shown.clear();
    Click(editor, "btnSave");

    EXPECT_THAT(prompter.shown, IsEmpty());
    EXPECT_EQ(Stored(section).sect_plain, "New Old text");
    // The save that opened the database anew has to take the row again for this editor. Without
    // that the stamp would be missing here, or be left behind after the close below.
    EXPECT_EQ(Stored(section).locked_by, mine.app.cUserID) << "held by the editor, which is still open";
    editor.Close();
    EXPECT_EQ(Stored(section).locked_by, "");
}

// The editor that saves first opens the database anew; the other still holds its row in the lock file that
// was lost, which must neither keep its own text from being saved nor outlive the editor.
TEST_F(SectionEditor, EachOfTwoEditorsOpenAcrossTheFolderMovedAwayAndBackSavesItsKeptText) {
    const ApprovedRow other = AddSection("2.", "Charges", "Other text");
    // The rounds share the same two rows, so the texts grow: after round one "New Old text", after
    // round two "New New Old text". The counter is raised in the last check that uses it.
    for (int round = 1; const bool firstSavesAgainFirst : {true, false}) {
        SCOPED_TRACE(firstSavesAgainFirst ? "the first editor saves first" : "the second editor saves first");
        EDSECTION& first = Open(section);
        EDSECTION& second = Open(other);
        Write(first, "New ");
        Write(second, "More ");
        const QString away = databaseFolder + " moved";
        prompter.shown.clear();

        SaveWhileTheFolderIsAway(first, away);
        ASSERT_TRUE(QDir().rename(away, databaseFolder));
        // Only the first editor met the loss. Saving from the second one first shows that an
        // editor which never noticed it can also bring about the new opening of the database.
        Click(firstSavesAgainFirst ? first : second, "btnSave");
        Click(firstSavesAgainFirst ? second : first, "btnSave");

        // Three saves were clicked and one message was told: the save made while the folder was
        // away. The two saves after its return pass silently.
        EXPECT_THAT(prompter.Titles(), ElementsAre("Database Lock File Lost"));
        EXPECT_THAT(prompter.LastText(), HasText("save it there, and the database is opened anew"));
        EXPECT_EQ(Stored(section).sect_plain, QString("New ").repeated(round) + "Old text");
        EXPECT_EQ(Stored(other).sect_plain, QString("More ").repeated(round++) + "Other text");
        EXPECT_EQ(first.windowTitle(), "Tariff Section");
        EXPECT_EQ(second.windowTitle(), "Tariff Section");
        EXPECT_FALSE(SectionDelete(colleague, other.Section())) << "held by the editor, which is still open";
        first.Close();
        second.Close();
        EXPECT_EQ(Stored(section).locked_by, "");
        EXPECT_EQ(Stored(other).locked_by, "");
        EXPECT_TRUE(Database().AreFree(ApprovedRow::kTable, Of(tariff))) << "no lock of the lost file stays";
    }
}

// After the loss was told at a save, an editor opened once the folder is back edits; one opened while it is
// away tells the loss again, where the user acted, and shows the section view-only.
TEST_F(SectionEditor, AnEditorOpenedAfterTheFolderWasLostEditsOnceItIsBackAndOtherwiseSaysWhyNot) {
    const ApprovedRow other = AddSection("2.", "Charges", "Other text");
    const QString away = databaseFolder + " moved";
    // In the first round the folder returns before the second editor opens, in the second round
    // only after it has opened. Everything up to that point is the same, so the different outcome
    // comes from the folder alone.
    for (const bool back : {true, false}) {
        SCOPED_TRACE(back ? "opened once the folder is back" : "opened while the folder is away");
        prompter.shown.clear();
        EDSECTION& first = Open(section);
        Write(first, "New ");
        SaveWhileTheFolderIsAway(first, away);
        ASSERT_THAT(prompter.Titles(), ElementsAre("Database Lock File Lost"));
        if (back) {
            ASSERT_TRUE(QDir().rename(away, databaseFolder));
        }
        // Drops the message of the failed save, so that what is counted next was told by the
        // opening of the second editor.
        prompter.shown.clear();

        EDSECTION& second = Open(other);

        if (back) {
            EXPECT_THAT(prompter.shown, IsEmpty());
            EXPECT_EQ(TextOf(second, "Txteditstatus1"), "Editing");
            Write(second, "More ");
            Click(second, "btnSave");
            EXPECT_THAT(prompter.shown, IsEmpty());
            EXPECT_EQ(Stored(other).sect_plain, "More Other text");
            EXPECT_EQ(Stored(other).locked_by, mine.app.cUserID);
            EXPECT_FALSE(SectionDelete(colleague, other.Section()))
                << "held by the editor, which is still open";
        } else {
            EXPECT_THAT(prompter.Titles(), ElementsAre("Database Lock File Lost"));
            EXPECT_THAT(prompter.LastText(), HasText("ZEMBTARIFF.DBC.lock"));
            EXPECT_EQ(TextOf(second, "Txteditstatus1"), "View-only");
            EXPECT_THAT(prompter.Titles(), ElementsAre("Database Lock File Lost"))
                << "told as for any change refused while the database is not opened anew";
            // The folder has to be in its place before the windows close and the rows are read. In
            // the other branch it is back already, so both rounds go on from the same state.
            ASSERT_TRUE(QDir().rename(away, databaseFolder));
        }
        // One answer is enough for two windows: only the first editor still has unsaved text, the
        // second having either saved its own or been view-only.
        prompter.WillAnswer(Answer::No);
        first.Close();
        second.Close();
        EXPECT_EQ(Stored(other).locked_by, "");
        // As a restart would, so that the next round loses the folder anew.
        mine.OpenDatabase(containerPath);
        EXPECT_TRUE(Database().AreFree(ApprovedRow::kTable, Of(tariff))) << "no lock of the lost file stays";
    }
}

// Neither a save nor the opening of another section ends the program over it, which would take the text.
TEST_F(SectionEditor, ADatabaseThatCannotBeOpenedAgainKeepsTheTextForTheNextSave) {
    const ApprovedRow other = AddSection("2.", "Charges", "Other text");
    EDSECTION& editor = Open(section);
    Write(editor, "New ");
    const QString away = databaseFolder + " moved";
    SaveWhileTheFolderIsAway(editor, away);
    ASSERT_TRUE(QDir().rename(away, databaseFolder));
    const QString container = QDir(databaseFolder).filePath("ZEMBTARIFF.DBC");
    // The folder is back, but the database file in it is set aside and a file of 8192 "x" bytes
    // takes its name. Opening anew therefore finds a file and fails on its content, a different
    // failure from a missing folder.
    ASSERT_TRUE(QFile::rename(container, container + " aside"));
    WriteFile(container, QByteArray(8192, 'x'));
    prompter.shown.clear();

    Click(editor, "btnSave");

    EXPECT_THAT(prompter.Titles(), ElementsAre("Section Not Saved"));
    EXPECT_FALSE(editor.IsClosed());
    prompter.shown.clear();
    EDSECTION& second = Open(other);
    // The failure reaches the second section as a view-only window with a message, while the first
    // editor keeps its unsaved text.
    EXPECT_EQ(TextOf(second, "Txteditstatus1"), "View-only");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Database Not Opened Anew"))
        << "told by what keeps the database from opening, not as a lost lock file";
    EXPECT_EQ(myStation.Log().count("The database could not be opened anew"), 1)
        << "once for its reason, though the save and the opening each tried";
    second.Close();
    // QFile::rename does not overwrite, so the unusable file has to go before the real one can
    // take its name back.
    ASSERT_TRUE(QFile::remove(container));
    ASSERT_TRUE(QFile::rename(container + " aside", container));
    prompter.shown.clear();
    Click(editor, "btnSave");

    EXPECT_THAT(prompter.shown, IsEmpty());
    EXPECT_EQ(Stored(section).sect_plain, "New Old text");
    editor.Close();
}

// Each value is typed, which leaves the box, and then saved with btnSaveClose. A refused value
// must keep the window open and stop the whole save, so the "x" typed into the text is not stored
// either.
TEST_F(SectionEditor, WrongFieldsAreRefusedOnLeavingAndOnSaving) {
    const struct {
        // How often the title is told over leaving the box and saving together. "13/45/2026",
        // which is no date, is told once; the others are told twice. "03/10/2026" is a real date
        // and is still refused, while the first test stores "03/09/2026".
        const char *box, *value, *title;
        int messages;
    } cases[] = {
        {"txtSectNum", "01.2", "Invalid Section Number", 2},
        {"txtEffectiveDate", "03/10/2026", "Invalid Effective Date", 2},
        {"txtEffectiveDate", "13/45/2026", "Invalid Effective Date", 1},
        {"txtApplyOrd", "-1", "Invalid Priority Order", 2},
        {"txtApplyOrd", "-", "Invalid Priority Order", 2},
    };
    for (const auto& [box, value, title, messages] : cases) {
        SCOPED_TRACE(testing::Message() << box << " = " << value);
        prompter.shown.clear();
        EDSECTION& editor = Open(section);
        Write(editor, "x");
        Type(editor, box, value);
        Click(editor, "btnSaveClose");
        // The list holds the same title repeated, so the check fails on a missing message, on an
        // extra one and on one with another title.
        EXPECT_EQ(prompter.Titles(), QStringList(messages, title));
        EXPECT_FALSE(editor.IsClosed());
        EXPECT_EQ(Stored(section).sect_plain, "Old text");
        // Release lets the window go without the question about unsaved changes. Close would ask
        // it here, and no answer is scripted.
        editor.Release();
    }
}

TEST_F(SectionEditor, ARenumberingMadeMeanwhileStays) {
    EDSECTION& editor = Open(section);
    // The row is renumbered underneath an editor that still shows "1.". As the user never touched
    // the number box, the save must store the title alone and then show the new number; writing
    // every box back would undo the renumbering.
    ASSERT_TRUE(SectionRenumber(mine, section.Section(), "7."));
    Type(editor, "txtSectTitle", "Charges");
    Click(editor, "btnSave");

    EXPECT_EQ(Version("7.").sect_title, "Charges");
    EXPECT_EQ(TextOf(editor, "txtSectNum"), "7.");
}

TEST_F(SectionEditor, NothingIsSavedIntoWhatWasDeletedOrSentMeanwhile) {
    // The text typed too late must still be in the window and still count as changed after the
    // refusal, so that the user can copy it elsewhere. That is checked on the editor itself, since
    // the stored row may be gone.
    const auto expectRefusal = [this](EDSECTION& editor, const char* reason) {
        Write(editor, "Late ");
        Click(editor, "btnSaveClose");
        EXPECT_THAT(prompter.LastText(), HasText(reason));
        EXPECT_THAT(Text(editor), HasText("Late "));
        EXPECT_TRUE(editor.lMadeMod());
        editor.Release();
    };
    const ApprovedRow doomed = AddSection("2.");
    EDSECTION& onDeleted = Open(doomed);
    ASSERT_TRUE(SectionDelete(mine, doomed.Section()));
    expectRefusal(onDeleted, "deleted");
    EXPECT_EQ(workspace.DoForm<EDSECTION>(doomed.recno, ApprovedRow::kTable, EditorMode::Edit), nullptr);

    EDSECTION& onBaseline = Open(section);
    // The status changes only after the editor has opened, so the refusal has to come from a check
    // made at the save and not from what the opening found.
    SetTariffStatus(StatusCode::BaselinePending);
    expectRefusal(onBaseline, "The tariff has been sent");
    EXPECT_EQ(Stored(section).sect_plain, "Old text");

    Baseline();
    const FilingKey filing = OpenFiling();
    const ProposedRow proposal = Propose(filing, "1.");
    EDSECTION& onFiling = Open(proposal);
    // Here it is the filing that moves on, not the tariff. A proposed row depends on the status of
    // its own filing, and the reason given names the filing.
    Set(FilingRow::kTable, Of(filing), {{"revision_status", StatusCode::Pending}});
    expectRefusal(onFiling, "The filing");
    EXPECT_EQ(Stored(proposal).sect_plain, "Old text");
}

TEST_F(SectionEditor, ARowThatAColleagueEditsOpensReadOnlyWithBothNotices) {
    // Gives the section a linked file, so that the image menu has something to open. It shows that
    // a view-only editor still offers viewing the file but neither attaching nor removing one.
    Set(ApprovedRow::kTable, AtRow(section.recno), {{"image_id", 1}});
    colleagueWorkspace.DoForm<EDSECTION>(section.recno, ApprovedRow::kTable);
    // The colleague's stamp carries the time of their opening. Moving the shared clock by seven
    // minutes gives the "about 7 minutes" in the notice.
    clock.Wait(std::chrono::minutes(7));
    EDSECTION& editor = Open(section);

    EXPECT_THAT(prompter.Titles(), ElementsAre("Data in Use", "Data in Use"));
    EXPECT_THAT(prompter.LastText(),
                HasText(colleague.app.cUserID + " - has been editing data for\nabout 7 minutes"));
    EXPECT_EQ(TextOf(editor, "Txteditstatus1"), "View-only");
    EXPECT_FALSE(IsEnabled(editor, "btnSave"));
    EXPECT_THAT(EnabledBars(RightClick(editor, "oTx")), ElementsAre("Find", "Export"));
    EXPECT_THAT(EnabledBars(MenuOf(editor, "imgGrandFather")), ElementsAre("Open (View) File"));

    editor.Close();
    // Closing a refused window must not clear the stamp of a colleague who is still at work.
    // Compare the next test, where nobody holds the lock behind the stamp and closing does clear
    // it.
    EXPECT_EQ(Stored(section).locked_by, colleague.app.cUserID);
}

TEST_F(SectionEditor, AStampLeftByACrashClearsWhenTheRefusedWindowCloses) {
    // A name and a time but no lock, as a program that ended without closing its editor would
    // leave them. The first opening is still refused; only its closing clears the stamp, and the
    // second opening can edit.
    Set(ApprovedRow::kTable, AtRow(section.recno), {{"locked_by", "GONE"}, {"t_stamp", clock.Now()}});
    EDSECTION& refused = Open(section);
    EXPECT_TRUE(Sheet(refused).IsReadOnly());
    refused.Close();

    EXPECT_FALSE(Sheet(Open(section)).IsReadOnly());
}

TEST_F(SectionEditor, ALockWithoutAStampRefusesToo) {
    const Lock held = ColleagueLocks(section);
    EDSECTION& editor = Open(section);
    EXPECT_TRUE(Sheet(editor).IsReadOnly());
    EXPECT_EQ(TextOf(editor, "Txteditstatus1"), "View-only");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Data in Use"));
    // The name comes from the stamp. With only a lock there is none to give, so the notice says
    // "<Unknown>".
    EXPECT_THAT(prompter.LastText(), HasText("<Unknown>"));
}

/// The test's clock, with something that happens at the first wait, as a colleague's work goes on meanwhile.
class ClockWithMeanwhile final : public Clock {
public:
    explicit ClockWithMeanwhile(FakeClock& clock) : clock(clock) {}
    [[nodiscard]] QDateTime Now() const override { return clock.Now(); }
    [[nodiscard]] QDateTime Exact() const override { return clock.Exact(); }
    void Wait(std::chrono::milliseconds time) override {
        // Time moves on before the callback runs, so a stamp written there with clock.Now()
        // carries the time after the wait.
        clock.Wait(time);
        if (meanwhile) {
            // The callback is taken out of the member before it is called, so it runs once even if
            // more waits follow or it waits itself.
            std::exchange(meanwhile, {})();
        }
    }

    std::function<void()> meanwhile;

private:
    // A reference and not a copy: a wait here also moves the time that the other desktops of the
    // test see. The referenced clock must outlive this object.
    FakeClock& clock;
};

// Two desktops open one row at the same moment: one takes the row and stamps it while the other, which read
// it before the stamp, waits for it. Refused, the other names who took it, once, and shows the row as it is.
TEST_F(SectionEditor, ARowTakenWhileTheOpeningWaitsForItNamesWhoTookIt) {
    ClockWithMeanwhile waiting(clock);
    Workstation third(folder.Make("third programs"), "carol", containerPath, waiting);
    // The colleague has the lock but has not stamped yet, so the third desktop first reads a row
    // without a name and then has to wait for the lock.
    const Lock taken = ColleagueLocks(section);
    Container& theirs = colleague.Database();
    // Set after the third workstation is built, so that a wait during its construction could not
    // use the callback up. The colleague's write has to succeed inside it, so the opening must not
    // hold its transaction while it waits, or the stamp could never arrive.
    waiting.meanwhile = [&] {
        EXPECT_TRUE(theirs.Transact([&] {
            theirs.Update(ApprovedRow::kTable, AtRow(section.recno),
                          {{"locked_by", colleague.app.cUserID}, {"t_stamp", clock.Now()}});
        }));
    };

    SectionEdit opening(third.desktop, ApprovedRow::kTable, section.recno, EditorMode::Edit,
                        OpeningRead::Held);
    // Begin returns true although the row is refused, because there is still something to show.
    // Whether it may be edited is told by CurrentState().
    ASSERT_TRUE(opening.Begin());
    EXPECT_EQ(opening.CurrentState(), SectionEdit::State::Refused);
    EXPECT_THAT(third.prompter.Titles(), ElementsAre("Data in Use"));
    EXPECT_THAT(third.prompter.LastText(),
                HasText("User ID: " + colleague.app.cUserID + " - has been editing"));
    EXPECT_EQ(opening.Version().locked_by, colleague.app.cUserID);
    opening.End();
    EXPECT_EQ(Stored(section).locked_by, colleague.app.cUserID);
}

// An opening given up before its work begins, as by a window that fails to build, holds nothing after it:
// no transaction that keeps colleagues from writing, no lock of the row and no stamp.
TEST_F(SectionEditor, AnOpeningGivenUpBeforeItBeginsLeavesNothingHeld) {
    std::optional<SectionEdit> opening;
    opening.emplace(mine, ApprovedRow::kTable, section.recno, EditorMode::Edit, OpeningRead::Held);
    // Confirms that the constructor really holds a transaction. Without this the checks after the
    // reset would pass even if nothing had ever been held.
    ASSERT_TRUE(Database().InTransaction());
    opening.reset();

    EXPECT_FALSE(Database().InTransaction());
    // One call covers two things: the deletion needs to write, which an open transaction would
    // block, and it needs the row to be free of lock and stamp.
    EXPECT_TRUE(SectionDelete(colleague, section.Section())) << "the colleague writes and locks the row";
    EXPECT_THAT(prompter.Titles(), ElementsAre());
}

TEST_F(SectionEditor, ViewingTouchesNothingAndStillZooms) {
    Baseline();
    // A later version of the same section makes the approved row an outdated one, which is where
    // the status text checked below comes from.
    AddVersion("1.", OpenFiling(), Day("2026-03-01"), "New text");
    EDSECTION& editor = Open(section, EditorMode::View);
    EXPECT_EQ(Stored(section).locked_by, "");
    EXPECT_TRUE(Find(editor, "btnSave").isHidden());
    EXPECT_EQ(TextOf(editor, "Txtsectstatus1"), "Superceded");
    Settle();
    const QRect close(Find(editor, "btnClose").mapTo(&editor, QPoint()), Find(editor, "btnClose").size());
    // With btnSave hidden, btnClose should stand in the middle of the window; four pixels of
    // rounding are allowed. Its position is mapped to the editor first, since pos() would be
    // relative to its direct parent.
    EXPECT_NEAR(close.center().x(), editor.width() / 2, 4);
    Screenshot(editor, "editor_viewing");
    // The values 10 and 400 are taken as typed, while 5 and 500 fall back to 100 and not to the
    // zoom before them: "5" comes after 150 and "500" after 400. The percent sign may be typed or
    // left out, and the box shows it either way.
    for (const auto& [typed, zoom] :
         {std::pair{"150", 150}, {"5", 100}, {"400%", 400}, {"500", 100}, {"10", 10}}) {
        SCOPED_TRACE(typed);
        auto* box = Find<QComboBox>(editor, "cboZoom").lineEdit();
        box->selectAll();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(Sheet(editor).Zoom(), zoom);
        EXPECT_EQ(box->text(), QString::number(zoom) + "%");
    }
}

TEST_F(SectionEditor, ACancellationTakesOnlyItsDateAndStampsAtTheFirstSave) {
    Baseline();
    const ProposedRow proposal = Propose(OpenFiling(), "1.");
    Set(ProposedRow::kTable, AtRow(proposal.recno), {{"sect_rev_type", "REV Cancel SECT"}});
    EDSECTION& editor = Open(proposal);
    EXPECT_EQ(TextOf(editor, "lblEffective"), "Cancel:");
    EXPECT_EQ(TextOf(editor, "txtRevTitle"), "Rate Change");
    EXPECT_TRUE(Sheet(editor).IsReadOnly());
    // Unlike an ordinary editor, one on a cancellation does not stamp the row when it opens. The
    // stamp appears with the first save and goes at the close.
    EXPECT_EQ(Stored(proposal).locked_by, "");

    Type(editor, "txtEffectiveDate", "12/31/2030");
    Click(editor, "btnSave");
    Screenshot(editor, "editor_cancellation");
    EXPECT_EQ(Stored(proposal).effective_date, Day("2030-12-31"));
    EXPECT_EQ(Stored(proposal).locked_by, mine.app.cUserID);
    editor.Close();
    EXPECT_EQ(Stored(proposal).locked_by, "");
}

TEST_F(SectionEditor, TheTitlePageHasNoNumberAndADamagedTextIsNotOverwritten) {
    const ApprovedRow page = AddTitlePage();
    // The braces are never closed, so the text cannot be read whole. The save must store the
    // changed field and leave these bytes exactly as they are, since writing back what the editor
    // could show would lose the rest.
    const QByteArray damaged = "{\\rtf1 cut {short";
    Set(ApprovedRow::kTable, AtRow(page.recno), {{"sect_text", damaged}});
    EDSECTION& editor = Open(page);
    Screenshot(editor, "editor_title_page");
    EXPECT_FALSE(Find(editor, "txtSectNum").isVisible());
    Type(editor, "txtUserText", "Mod 1");
    Click(editor, "btnSaveClose");

    EXPECT_THAT(prompter.Titles(), ElementsAre("Section Text Damaged"));
    EXPECT_EQ(Stored(page).user_text, "Mod 1");
    // The number box is hidden on a title page, but the row still has a value in that column, and
    // the save must not replace it with the empty or tidied content of a box.
    EXPECT_EQ(Stored(page).sect_num, "Title Page");
    EXPECT_EQ(Stored(page).sect_text, damaged);
}

TEST_F(SectionEditor, AWordFileGoesOutAndComesBackAndABadOneChangesNothing) {
    const QString file = folder.Path("rates.doc");
    EDSECTION& source = Open(section);
    Choose(MenuOf(source, "btnSpecFormat"), "Insert Table");
    Write(source, "Zone\tRate");
    prompter.WillPick(file);
    Click(source, "btnExport");

    EDSECTION& target = Open(AddSection("2."));
    WriteFile(folder.Path("bad.doc"), "{\\rtf1 cut {short");
    prompter.WillPick(folder.Path("bad.doc"));
    // The unreadable file comes first, while the target is untouched, so lMadeMod() can show that
    // a failed import left no trace. The good file is then imported into the same window.
    Click(target, "btnImport");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Document Not Imported"));
    EXPECT_FALSE(target.lMadeMod());

    prompter.WillPick(file);
    Click(target, "btnImport");
    EXPECT_EQ(Text(target), Text(source));
    EXPECT_EQ(mine.app.Info("SECT IMPORT DIR"), folder.Path() + "/");
    // A single undo takes back the whole import and returns the text the section was created with.
    Click(target, "btnUndo");
    EXPECT_EQ(Text(target), "Text of 2.");
}

TEST_F(SectionEditor, WhatAnImportOrAPasteLeftOutIsToldOnceEach) {
    // Two hidden groups and one deleted group. Each kind of loss is told in one sentence, however
    // often it occurs, and "Rates" is what remains of the text.
    WriteFile(folder.Path("notes.rtf"), R"({\rtf1 Rates{\v  draft}{\v  more}{\deleted  old}})");
    EDSECTION& editor = Open(section);
    prompter.WillPick(folder.Path("notes.rtf"));
    Click(editor, "btnImport");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Document Imported in Part"));
    const QString tracked =
        "Tracked changes that nobody had accepted came in as accepted: the deleted text "
        "is left out, the inserted text kept as ordinary text.";
    EXPECT_EQ(prompter.LastText(), "Hidden text was left out.\n" + tracked);

    auto* clip = new QMimeData;
    clip->setData("text/rtf", R"({\rtf1  and {\v secret}fees{\v  too}{\revised  now}{\revised  here}})");
    // The clipboard takes ownership of the data it is given, so the object is not deleted here,
    // and the second paste below needs a new one.
    QGuiApplication::clipboard()->setMimeData(clip);
    // Moves to the end of the imported text, so the paste joins on: "Rates" followed by " and ",
    // "fees", " now" and " here", without the hidden "secret" and " too".
    QTest::keyClick(&Sheet(editor), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&Sheet(editor), Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(Text(editor).trimmed(), "Rates and fees now here");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Document Imported in Part", "Pasted in Part"));
    EXPECT_EQ(prompter.LastText(), "Hidden text was left out.\n" + tracked);

    // A picture that the browser holds for itself.
    clip = new QMimeData;
    clip->setHtml(R"(<p>Map <img src="blob:https://maps.example/5d1c" width=80 height=40></p>)");
    QGuiApplication::clipboard()->setMimeData(clip);
    QTest::keyClick(&Sheet(editor), Qt::Key_V, Qt::ControlModifier);
    EXPECT_THAT(prompter.Titles(),
                ElementsAre("Document Imported in Part", "Pasted in Part", "Pasted in Part"));
    EXPECT_EQ(prompter.LastText(),
              "1 picture could not be read; an empty frame of its size stands in its place.");
}

TEST_F(SectionEditor, PicturesFromOutsideOutliveASaveOfOtherText) {
    const QByteArray drawn =
        "{\\pict\\wmetafile8\\picwgoal1500\\pichgoal750\n" + StandardMetafile().toHex() + "}";
    // A picture whose bytes are not an image at all, beside one that can be drawn. Both must come
    // through a save, so keeping a picture cannot depend on being able to show it.
    const QByteArray unread =
        "{\\pict\\emfblip\\picwgoal600\\pichgoal300 " + QByteArray("no picture of any kind").toHex() + "}";
    Set(ApprovedRow::kTable, AtRow(section.recno),
        {{"sect_text", "{\\rtf1 Logo " + drawn + " and " + unread + " here}"}});
    EDSECTION& editor = Open(section);
    Screenshot(editor, "editor_pictures_from_outside");
    Write(editor, "New ");
    Click(editor, "btnSave");

    const auto stored = Stored(section);
    // Each picture counts as one space in the plain text. With the spaces on either side of it
    // that makes three between "Logo" and "and", and three again before "here".
    EXPECT_EQ(stored.sect_plain, "New Logo   and   here");
    for (const QByteArray& picture : {drawn, unread}) {
        SCOPED_TRACE(picture.left(24).toStdString());
        // Looks for the complete original group, size words and hexadecimal data included, so a
        // picture that was encoded again or stored twice fails the check.
        EXPECT_EQ(stored.sect_text.count(picture), 1);
    }
    EXPECT_THAT(prompter.shown, IsEmpty());
}

TEST_F(SectionEditor, ClosingWithUnsavedTextAsksAndWithNothingUnsavedDoesNot) {
    // The cases share one stored row, so the order matters: the only one that changes the text
    // comes last, and the two before it can both expect "Old text".
    const std::tuple<const char*, Answer, bool, QString> cases[] = {
        {"stay", Answer::Cancel, true, "Old text"},
        {"discard", Answer::No, false, "Old text"},
        {"save", Answer::Yes, false, "New Old text"},
    };
    for (const auto& [choice, answer, staysOpen, stored] : cases) {
        SCOPED_TRACE(choice);
        prompter.shown.clear();
        EDSECTION& editor = Open(section);
        Write(editor, "New ");
        prompter.WillAnswer(answer);

        Click(editor, "btnClose");

        EXPECT_THAT(prompter.Titles(), ElementsAre("Save Changes"));
        EXPECT_EQ(editor.isVisible(), staysOpen);
        EXPECT_EQ(Stored(section).sect_plain, stored);
        if (staysOpen) {
            // The window that stayed open would otherwise be returned by the next Open, with "New
            // " already typed into it.
            workspace.ReleaseAll();
        }
    }

    const std::function<void(EDSECTION&)> closings[] = {
        [](EDSECTION& editor) { Click(editor, "btnClose"); },
        [](EDSECTION& editor) { QTest::keyClick(&Sheet(editor), Qt::Key_Escape); },
    };
    prompter.shown.clear();
    for (const auto& close : closings) {
        EDSECTION& editor = Open(section);
        close(editor);
        EXPECT_FALSE(editor.isVisible());
    }
    EXPECT_THAT(prompter.shown, IsEmpty());
}

TEST_F(SectionEditor, AStoredFileIsLinkedBySavingAndRemovedOnlyOnYesAndWhileUnsent) {
    WriteFile(folder.Path("contract.pdf"), "signed");
    EDSECTION& editor = Open(section);
    prompter.WillPick(folder.Path("contract.pdf"));
    Choose(MenuOf(editor, "imgGrandFather"), "Attach Image File (grandfathered contract)");
    EXPECT_TRUE(editor.lMadeMod());
    // Attaching changes only the editor. The row gets its link at the save, so leaving without
    // saving leaves the section as it was.
    EXPECT_EQ(Stored(section).image_id, 0);
    Click(editor, "btnSave");
    EXPECT_EQ(Stored(section).image_id, 1);

    // Answers the question, chooses the menu item and returns how many stored files are left, so
    // each line below reads as an answer and its result.
    const auto filesAfterAnswering = [&](Answer answer) {
        prompter.WillAnswer(answer);
        Choose(MenuOf(editor, "imgGrandFather"), "Remove Image File");
        return Database().Count(SectFileRow::kTable);
    };
    EXPECT_EQ(filesAfterAnswering(Answer::Cancel), 1);
    EXPECT_EQ(prompter.presets["Removing Image File"], Answer::No);
    SetTariffStatus(StatusCode::BaselinePending);
    // Even a Yes removes nothing once the tariff is pending, though the editor was opened while
    // changes were still allowed. The status is therefore looked at when the item is chosen.
    EXPECT_EQ(filesAfterAnswering(Answer::Yes), 1);
    EXPECT_FALSE(editor.lMadeMod());
    SetTariffStatus(StatusCode::NotBaselined);
    // The file is removed at once, but the row keeps its link until the next save. In between the
    // editor counts as changed, and the save below sets image_id back to 0.
    EXPECT_EQ(filesAfterAnswering(Answer::Yes), 0);
    EXPECT_TRUE(editor.lMadeMod());  // so that closing asks whether the section should forget its file
    Click(editor, "btnSave");
    EXPECT_EQ(Stored(section).image_id, 0);
}

}  // namespace
}  // namespace zq
