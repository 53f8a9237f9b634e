/*
 * Drives the tariff contents window as a user would, by clicks, context menus, typed text and
 * dialogs, and compares the tree, the preview, the history grid, the messages and the stored rows.
 * The base fixture opens the window on a tariff and wraps its menus and lookups; one derived
 * fixture prepares nested sections whose branches stay unread, another a baselined tariff with an
 * open filing. An answer to a dialog or a question has to be queued before the command that raises
 * it. A colleague's work goes through a second connection or workspace, so that the open window
 * can be left showing what the database no longer holds.
 */
#include "ui/contents/contents_window.h"

#include <QRandomGenerator>
#include <QScrollBar>

#include "platform/os/files.h"
#include "platform/richtext/metafile.h"
#include "platform/tables/connection.h"
#include "support/metafiles.h"
#include "support/shared_tariff.h"
#include "support/windows.h"
#include "tariff/schema.h"
#include "tariff/sections.h"
#include "tariff/tariffs.h"
#include "ui/editor/section_editor.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {

// The helpers reach the window through a pointer that Open() sets, so they need Open() first.
// Whether a test stores its sections before or after that call decides whether the window read
// them at its opening.
class Contents : public WithWindows<SharedTariff> {
protected:
    // Opens the window for whatever tariff names at that moment. A test that assigns another
    // tariff and calls this again has its helpers work on the second window from then on.
    void Open() { window = workspace.DoForm<CONTENTS>(tariff); }
    void Command(const QString& bar) { Choose(RightClick(*window, "oTree1"), bar); }
    // Selects the node first, because the one-argument form gives the menu command to whatever
    // node is current. Callers may pass a part of the node's text, such as "Section 1." for "1.
    // Section 1.", which still finds it after a renumbering.
    void Command(const QString& node, const QString& bar) {
        ClickRow(*window, "oTree1", node);
        Command(bar);
    }
    void HistoryCommand(const QString& bar) { Choose(RightClick(*window, "gridSections"), bar); }
    QStringList Nodes() { return Entries(*window, "oTree1"); }
    // Trimmed so that blanks and line ends around the text do not count. A picture survives the
    // trimming as U+FFFC, the character by which a text document stands for an embedded object.
    QString Preview() { return Find<TextSheet>(*window, "oTx").Text().toPlainText().trimmed(); }
    // Takes the last editor in the workspace's list, which the tests use as the one opened most
    // recently. At least one must be open, since with none the index falls outside the list.
    EDSECTION& Editor() { return *workspace.Forms<EDSECTION>().at(workspace.Forms<EDSECTION>().size() - 1); }

    // The dialog's answer is queued before the command is sent, as the command brings the dialog
    // up. The callback refers to title by reference, so the dialog has to be over before this
    // method returns.
    void AddNamed(const QString& bar, const QString& title) {
        dialogs.Expect("SECTNAME", [&](QWidget& dialog) {
            Type(dialog, "txtSectName", title);
            Screenshot(dialog, "SECTNAME");
            Click(dialog, "btnSave");
        });
        Command(bar);
    }

    CONTENTS* window = nullptr;
};

TEST_F(Contents, ATariffIsWrittenFromNothingAndFoundAgain) {
    Open();
    // This dialog is given nothing to type or save, and no section comes of it: the list of nodes
    // further down has just the three that were named.
    dialogs.Expect("SECTNAME");
    Command("Add Section");
    AddNamed("Add Section", "Rates");
    QTest::keyClicks(&Find<TextSheet>(Editor(), "oTx"), "Five cents");
    Type(Editor(), "txtSectTitle", "Firm Rates");
    Click(Editor(), "btnSaveClose");
    EXPECT_EQ(Preview(), "Five cents");
    // The new subsection becomes the current node, so the "Add Section" after it works beside
    // Winter and not at the top: Winter is 1.1. and Summer 1.2.
    AddNamed("Add Subsection", "Winter");
    AddNamed("Add Section", "Summer");
    Command("Edit Title page");
    // Asking a second time opens no second editor. The three that are open belong to Winter,
    // Summer and the title page, since the one for Rates was closed by its save.
    Command("Edit Title page");
    EXPECT_THAT(workspace.Forms<EDSECTION>(), SizeIs(3));
    EXPECT_THAT(Nodes(), ElementsAre("1. Firm Rates", "1.1. Winter", "1.2. Summer"));

    // Releasing the windows makes the second Open() build its tree from the database, so that what
    // follows shows what was stored and not what the first window remembered.
    workspace.ReleaseAll();
    Open();

    EXPECT_EQ(window->windowTitle(), "Tariff Contents - Gas Tariff");
    // Opened again, the window has read its top level only, and the arrow reads the rest.
    auto& tree = Find<ocxtree>(*window, "oTree1");
    const QModelIndex rates = tree.model()->index(0, 0);
    // The model says that the node has children while it has made no rows for them. That
    // difference is what lets the tree draw an arrow for a branch it has not read.
    EXPECT_TRUE(tree.model()->hasChildren(rates));
    EXPECT_EQ(tree.model()->rowCount(rates), 0);
    Settle();
    const QRect row = tree.visualRect(rates);
    // The node's rectangle begins to the right of its indentation, so half an indentation to the
    // left of it lands on the arrow. A click inside the rectangle would select the node instead.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      QPoint(row.left() - tree.indentation() / 2, row.center().y()));
    EXPECT_TRUE(tree.isExpanded(rates));
    EXPECT_EQ(tree.model()->rowCount(rates), 2);
    Screenshot(*window, "CONTENTS-opened-branch");
    EXPECT_THAT(Nodes(), ElementsAre("1. Firm Rates", "1.1. Winter", "1.2. Summer"));
    EXPECT_EQ(Preview(), "Five cents");
    ClickRow(*window, "oTree1", "Winter");
    EXPECT_EQ(Preview(), "");
}

TEST_F(Contents, APictureIsDrawnOnceHoweverOftenItsSectionIsShown) {
    const ApprovedRow logo = AddSection("1.", "Logo");
    AddSection("2.", "Rates");
    // Bytes after its end that no other test uses, so that no earlier drawing of it is remembered.
    const QByteArray metafile =
        StandardMetafile() + QByteArray::number(QRandomGenerator::global()->generate());
    // The picture's bytes are written as hex digits, the form in which RTF carries them by
    // default. The goal sizes are in twips, 1440 to the inch, so 1500 by 750 is a little over an
    // inch wide and half as high.
    Set(ApprovedRow::kTable, AtRow(logo.recno),
        {{"sect_text",
          "{\\rtf1 Our logo {\\pict\\wmetafile8\\picwgoal1500\\pichgoal750 " + metafile.toHex() + "}}"}});
    // Read before the window opens, because the opening may already show the first section and
    // draw its picture. The difference is compared, not the count itself, as other tests in the
    // same process may have run the reader too.
    const int before = MetafileReaderRuns();
    Open();
    for (int round = 0; round < 3; ++round) {
        ClickRow(*window, "oTree1", "Rates");
        EXPECT_EQ(Preview(), "Text of 2.");
        ClickRow(*window, "oTree1", "Logo");
        EXPECT_EQ(Preview(), "Our logo \uFFFC");
    }
    Screenshot(*window, "contents_picture");
    EXPECT_EQ(MetafileReaderRuns() - before, 1);
}

TEST_F(Contents, ASectionThatGetsNoIdIsToldAndKeepsItsTitleForASecondTry) {
    AddSection("1.");
    Open();
    // The lock sits in an optional so that the dialog's callback can give it up between two
    // clicks. With the counter held the first save is refused and the title stays in its box;
    // after reset() the same dialog saves it as section 2.
    std::optional<Lock> counter =
        ColleagueLocks(*Database().First<IdCounterRow>(Where("ref_str = 'SECTION'")));
    dialogs.Expect("SECTNAME", [&](QWidget& dialog) {
        Type(dialog, "txtSectName", "Storage Rates");
        Click(dialog, "btnSave");
        EXPECT_THAT(prompter.Titles(), ElementsAre("Section Not Added"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(TextOf(dialog, "txtSectName"), "Storage Rates");
        counter.reset();
        Click(dialog, "btnSave");
    });

    Command("Section 1.", "Add Section");

    EXPECT_THAT(Nodes(), ElementsAre("1. Section 1.", "2. Storage Rates"));
}

// A dialog stays open with what was typed while the database's folder is away, and its action, refused then
// with the reason alone, goes through once the folder is back.
TEST_F(Contents, WhatADialogTookWhileTheFolderWasAwayIsSavedOnceItIsBack) {
    AddSection("1.");
    Open();
    const QString away = databaseFolder + " moved";
    // The cases share one window and build on each other, so their order matters: the new section
    // gets 2., Section 1. goes from 1. to 5., the bump by 2 makes it 7., and the date leaves the
    // number alone.
    const struct {
        const char *command, *dialog, *box, *typed, *button, *node;
    } cases[] = {
        {"Add Section", "SECTNAME", "txtSectName", "Storage Rates", "btnSave", "2. Storage Rates"},
        {"Renumber Section", "POPNEWSECTNUM", "txtNewNumber", "5", "btnApply", "5. Section 1."},
        {"Bump Section Numbers", "POPBUMPSECTNUM", "spnAmount", "2", "btnApply", "7. Section 1."},
        {"Set Effective Date for all Sections", "POPSETNONBASEEFFDATE", "txtEffDate", "01/02/2020",
         "btnApply", "7. Section 1."},
    };
    for (const auto& [command, dialog, box, typed, button, node] : cases) {
        SCOPED_TRACE(command);
        // The prompter gathers its messages across cases, so it is emptied before the dialog and
        // again before the second click. Without that a message already checked would count
        // against the next expectation.
        prompter.shown.clear();
        dialogs.Expect(dialog, [&](QWidget& shown) {
            Type(shown, box, typed);
            // The folder goes away after the dialog has opened and taken its text, so that the
            // button's action is what meets the loss. A failed ASSERT here leaves just this
            // callback and not the test, as it returns from the lambda.
            ASSERT_TRUE(QDir().rename(databaseFolder, away));
            Click(shown, button);
            EXPECT_THAT(prompter.Titles(), ElementsAre("Database Lock File Lost"));
            EXPECT_TRUE(shown.isVisible());
            EXPECT_EQ(TextOf(shown, box), typed);
            ASSERT_TRUE(QDir().rename(away, databaseFolder));
            prompter.shown.clear();
            Click(shown, button);
            EXPECT_THAT(prompter.shown, IsEmpty());
        });

        // The node is named without its number, because the section is 1., 5. or 7. depending on
        // the case.
        Command("Section 1.", command);

        EXPECT_THAT(Nodes(), Contains(node));
    }
    EXPECT_EQ(TextOf(Editor(), "Txteditstatus1"), "Editing") << "the new section's row locked anew";
    // The date is typed with the month first, so 01/02/2020 is stored as the second of January.
    // The check takes in the rows of both Section 1. and Storage Rates.
    EXPECT_THAT(Database().Select<ApprovedRow>(Of(tariff)),
                testing::Each(testing::Field(&ApprovedRow::effective_date, Day("2020-01-02"))))
        << "the new section's too, which its editor holds";
}

// Where the database's folder is back but the database in it cannot be opened anew, the dialog's action is
// refused with the reason that the opening met, once, not as a lost lock file, and goes through once the
// cause is mended.
TEST_F(Contents, ADatabaseThatCannotBeOpenedAnewIsToldByItsReasonAtTheDialog) {
    AddSection("1.");
    Open();
    const QString away = databaseFolder + " moved";
    const QString container = PathIn(databaseFolder, kContainerFile);
    dialogs.Expect("SECTNAME", [&](QWidget& shown) {
        Type(shown, "txtSectName", "Storage Rates");
        ASSERT_TRUE(QDir().rename(databaseFolder, away));
        // This first refusal has to come while the folder is away, so that the next click has a
        // database to open anew. If the file were spoilt without it, the test would not reach that
        // reopening.
        Click(shown, "btnSave");
        ASSERT_THAT(prompter.Titles(), ElementsAre("Database Lock File Lost"));
        ASSERT_TRUE(QDir().rename(away, databaseFolder));
        ASSERT_TRUE(QFile::rename(container, container + " aside"));
        // The file is there and can be read, but it lacks the header with which an SQLite database
        // begins. SQLite then answers that the file is not a database, and the message has to
        // carry those words.
        WriteFile(container, QByteArray(8192, 'x'));
        prompter.shown.clear();

        Click(shown, "btnSave");

        EXPECT_THAT(prompter.Titles(), ElementsAre("Database Not Opened Anew"));
        EXPECT_THAT(prompter.LastText(), HasText("file is not a database"));
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(TextOf(shown, "txtSectName"), "Storage Rates");
        // QFile::rename does not replace a file that exists, so the filler has to be removed
        // before the real container can take its name again.
        ASSERT_TRUE(QFile::remove(container));
        ASSERT_TRUE(QFile::rename(container + " aside", container));
        prompter.shown.clear();
        Click(shown, "btnSave");
        EXPECT_THAT(prompter.shown, IsEmpty());
    });

    Command("Section 1.", "Add Section");

    EXPECT_THAT(Nodes(), ElementsAre("1. Section 1.", "2. Storage Rates"));
}

// An editor that holds its row across the folder's loss takes it anew in the database that a dialog's
// command opens anew, so that it keeps neither this desktop's own renumbering from the row, as a colleague's
// lock would, nor the colleagues' commands, and gives it up when it closes.
TEST_F(Contents, AnEditorsRowFollowsTheDatabaseOpenedAnewByADialogsCommand) {
    AddSection("1.");
    Open();
    Command("1. Section 1.", "Edit Section");
    EDSECTION& editor = Editor();
    // The typed words go in front of the stored text and are left unsaved, so the editor has work
    // to lose while its row is renumbered. The later save must give "New Text of 1.".
    QTest::keyClicks(&Find<TextSheet>(editor, "oTx"), "New ");
    const QString away = databaseFolder + " moved";
    dialogs.Expect("POPNEWSECTNUM", [&](QWidget& shown) {
        Type(shown, "txtNewNumber", "5");
        ASSERT_TRUE(QDir().rename(databaseFolder, away));
        Click(shown, "btnApply");
        ASSERT_THAT(prompter.Titles(), ElementsAre("Database Lock File Lost"));
        ASSERT_TRUE(QDir().rename(away, databaseFolder));
        prompter.shown.clear();
        Click(shown, "btnApply");
    });

    Command("1. Section 1.", "Renumber Section");

    EXPECT_THAT(prompter.Titles(), IsEmpty());
    EXPECT_THAT(Nodes(), ElementsAre("5. Section 1."));
    // The number is typed as "5" and stored as "5.", with the closing period. The row is fetched
    // again by that number because the later checks need its record number and its section.
    const ApprovedRow renumbered = *Database().First<ApprovedRow>(Where("sect_num = '5.'"));
    EXPECT_FALSE(SectionDelete(colleague, renumbered.Section())) << "held by the editor, which is still open";
    Click(editor, "btnSave");
    EXPECT_THAT(prompter.Titles(), IsEmpty());
    EXPECT_EQ(Database().First<WithText<ApprovedRow>>(AtRow(renumbered.recno))->sect_plain, "New Text of 1.");
    editor.Close();
    // The row is read afresh, since renumbered is a copy taken while the editor was still open and
    // would not show that the lock has gone.
    EXPECT_EQ(Database().First<ApprovedRow>(AtRow(renumbered.recno))->locked_by, "");
    EXPECT_TRUE(Database().AreFree(ApprovedRow::kTable, Of(tariff))) << "no lock of the lost file stays";
}

// A command without a dialog of its own, refused while the folder is away, is told by the loss alone, and
// goes through once the folder is back.
TEST_F(Contents, ADeletionWhileTheFolderIsAwayIsToldByTheLossAloneAndDoneOnceItIsBack) {
    AddSections({"1.", "2."});
    Open();
    const QString away = databaseFolder + " moved";
    ASSERT_TRUE(QDir().rename(databaseFolder, away));
    // One answer is enough here, as the question is the one message that needs it; the loss of the
    // lock file is told after it. The second try asks again, so it needs an answer of its own.
    prompter.WillAnswer(Answer::Yes);
    Command("1. Section 1.", "Delete Section");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Deleting Sections", "Database Lock File Lost"));
    ASSERT_TRUE(QDir().rename(away, databaseFolder));
    prompter.shown.clear();

    prompter.WillAnswer(Answer::Yes);
    Command("1. Section 1.", "Delete Section");

    EXPECT_THAT(prompter.Titles(), ElementsAre("Deleting Sections"));
    EXPECT_THAT(Nodes(), ElementsAre("2. Section 2."));
}

// A paste refused while the folder is away is told by the loss alone, not as a colleague's work with the
// sections, and goes through once the folder is back.
TEST_F(Contents, APasteWhileTheFolderIsAwayIsToldByTheLossAloneAndDoneOnceItIsBack) {
    AddSections({"1.", "1.1."});
    Open();
    // The copy is taken while the folder is still there, so that the paste alone meets the loss.
    // Both rounds then paste this same copy, which shows that a refused paste does not use it up.
    Command("1. Section 1.", "Copy Section with Sub-Sections");
    const QString away = databaseFolder + " moved";
    for (const bool isAway : {true, false}) {
        SCOPED_TRACE(isAway ? "away" : "back");
        if (isAway) {
            ASSERT_TRUE(QDir().rename(databaseFolder, away));
        }
        prompter.shown.clear();
        dialogs.Expect("POPPASTESECTIONS", [](QWidget& dialog) { Click(dialog, "btnPaste"); });

        Command("1. Section 1.", "Paste Section(s)");

        EXPECT_EQ(prompter.Titles(), isAway ? QStringList{"Database Lock File Lost"} : QStringList());
        if (isAway) {
            ASSERT_TRUE(QDir().rename(away, databaseFolder));
        }
    }
    // Two stored sections and two copies make four. A refused round that had left something behind
    // would show here as more.
    EXPECT_THAT(Nodes(), SizeIs(4));
}

TEST_F(Contents, ASaveReachesThePreviewOnlyOfItsOwnSection) {
    AddSections({"1.", "2."});
    Open();
    DoubleClickRow(*window, "oTree1", "1. Section");
    // Moves the tree to another section while the editor stays on Section 1., so that the save
    // comes from a section that the preview is not showing.
    ClickRow(*window, "oTree1", "2. Section");

    Type(Editor(), "txtSectNum", "10.");
    Click(Editor(), "btnSaveClose");

    // Nodes stand in the order of their numbers and not of their characters, by which "10." would
    // come before "2.".
    EXPECT_THAT(Nodes(), ElementsAre("2. Section 2.", "10. Section 1."));
    EXPECT_EQ(Preview(), "Text of 2.");
}

// The preview breaks its lines where the printed tariff does, whatever the window's width.
TEST_F(Contents, ThePreviewTakesThePagesWidthAndScrollsSidewaysWhereTheWindowIsNarrower) {
    AddSection("1.", "Rates", QString("Firm service at rates that are set out below. ").repeated(12));
    Open();
    ClickRow(*window, "oTree1", "1. Rates");
    TextSheet& sheet = Find<TextSheet>(*window, "oTx");
    QWidget& frame = *window->parentWidget();
    // Where the page is wider than the preview, the scroll bar spans the page's width: the same in each.
    std::vector<int> spans;
    // A scroll bar's maximum plus its page step is the full width of what it scrolls. A page 900
    // wide gives 300 + 600 in a view of 600 and 180 + 720 in a view of 720, so equal sums mean
    // that the window's width did not move the line breaks.
    for (const int width : {640, 760}) {
        frame.resize(width, 600);
        Settle();
        Screenshot(frame, QString("CONTENTS-%1").arg(width));
        ASSERT_GT(sheet.horizontalScrollBar()->maximum(), 0) << width << " is narrower than the page";
        spans.push_back(sheet.horizontalScrollBar()->maximum() + sheet.horizontalScrollBar()->pageStep());
    }
    EXPECT_EQ(spans.at(0), spans.at(1));
}

TEST_F(Contents, SectionsAreRenumberedAndBumped) {
    AddSections({"1.", "1.1.", "2.", "3."});
    Open();

    dialogs.Expect("POPNEWSECTNUM", [&](QWidget& dialog) {
        Screenshot(dialog, "POPNEWSECTNUM");
        // The blank number is refused and the dialog stays, so the second number goes into the
        // same box. The single message expected afterwards belongs to this first click.
        Type(dialog, "txtNewNumber", " ");
        Click(dialog, "btnApply");
        Type(dialog, "txtNewNumber", "10");
        Click(dialog, "btnApply");
    });
    Command("1. Section 1.", "Renumber Section");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Invalid Section Number"));
    EXPECT_EQ(TextOf(*window, "txtSection"), "10. Section 1.");

    // The amount is left as the dialog offers it, which raises numbers by one. From 3. onwards 3.
    // becomes 4. and 10. becomes 11., with 10.1. following as 11.1., while 2. lies before the
    // chosen section and stays.
    dialogs.Expect("POPBUMPSECTNUM", [&](QWidget& dialog) {
        Screenshot(dialog, "POPBUMPSECTNUM");
        Click(dialog, "btnApply");
    });
    Command("3. Section 3.", "Bump Section Numbers");

    EXPECT_THAT(Nodes(),
                ElementsAre("2. Section 2.", "4. Section 3.", "11. Section 1.", "11.1. Section 1.1."));
}

TEST_F(Contents, DeletionCountsWhatIsStoredAndRespectsAColleaguesEditor) {
    AddSections({"1.", "1.1.", "2."});
    Open();
    // Stored after the window has opened, so the question's count of 3, for 1., 1.1. and 1.2., has
    // to come from the database and not from the tree as it was first read.
    AddSection("1.2.");
    // The colleague's editor holds a subsection and not the section to be deleted. One held row
    // inside the branch is enough to refuse the whole deletion.
    auto* editor = colleagueWorkspace.DoForm<EDSECTION>(Version("1.1.").recno, ApprovedRow::kTable);

    prompter.WillAnswer(Answer::Yes);
    Command("1. Section 1.", "Delete Section");
    EXPECT_THAT(prompter.shown.front().text, HasText("- 3 sections"));
    // The preset answer is No, so that confirming the question unread does not delete the
    // sections.
    EXPECT_EQ(prompter.lastPreset, Answer::No);
    EXPECT_THAT(prompter.Titles(), ElementsAre("Deleting Sections", "Data Access for Deletion Denied"));
    EXPECT_THAT(Nodes(), SizeIs(3));

    // Once the colleague's editor is released the deletion goes through on the node that is still
    // current, which is why the command is given without naming one.
    editor->Release();
    prompter.WillAnswer(Answer::Yes);
    Command("Delete Section");
    EXPECT_THAT(Nodes(), ElementsAre("2. Section 2."));
    EXPECT_EQ(Preview(), "Text of 2.");

    prompter.WillAnswer(Answer::Yes);
    Command("Delete Section");
    EXPECT_THAT(Entries(*window, "gridSections"), IsEmpty());
    EXPECT_EQ(Preview(), "");
}

TEST_F(Contents, ASectionThatAColleagueDeletedLeavesTheTreeWhenItIsNextWanted) {
    AddSections({"1.", "1.1.", "2."});
    Open();
    ASSERT_TRUE(SectionDelete(colleague, Section("1.")));

    // No answer is queued, because the question about deleting is not to be asked for a section
    // that is gone. The cancellation is the one message, and the subsection leaves the tree
    // together with its parent.
    Command("1. Section 1.", "Delete Section");

    EXPECT_THAT(prompter.Titles(), ElementsAre("Process Cancelled"));
    EXPECT_THAT(Nodes(), ElementsAre("2. Section 2."));
}

TEST_F(Contents, ATariffThatAColleagueSentMeanwhileIsOnlyViewed) {
    AddSections({"1."});
    Open();
    // The status changes behind the open window, so its menu still offers the editing commands and
    // the refusal has to come when they run. The title page is refused outright, with no second
    // row written; the section opens for viewing and takes no lock.
    SetTariffStatus(StatusCode::BaselinePending);

    Command("Edit Title page");
    Command("Edit Section");

    EXPECT_THAT(prompter.Titles(), ElementsAre("Process Cancelled", "Section Cannot Be Changed"));
    EXPECT_EQ(Database().Count(ApprovedRow::kTable), 1);
    EXPECT_EQ(Version("1.").locked_by, "");
    EXPECT_EQ(TextOf(Editor(), "Txteditstatus1"), "Viewing");
    EXPECT_TRUE(Find<TextSheet>(Editor(), "oTx").IsReadOnly());
}

TEST_F(Contents, ANewTariffWithADeletedOnesIdDoesNotShowItsSections) {
    AddSections({"1.", "2."});
    Open();

    ASSERT_TRUE(DeleteTariff(Database(), tariff));
    // The deletion went straight to the database, so the test sends the signal itself to make the
    // window look again.
    Q_EMIT workspace.TariffListChanged();
    EXPECT_THAT(Nodes(), IsEmpty());
    EXPECT_EQ(Preview(), "");

    // The case rests on the new tariff getting the deleted one's id, hence the ASSERT. With a
    // different id the open window would have no reason to show the new tariff.
    ASSERT_EQ(CreateNewTariff(mine, kCompany, "Storage", "G", false), tariff);
    AddSection("7.");
    Q_EMIT workspace.TariffListChanged();
    EXPECT_EQ(window->windowTitle(), "Tariff Contents - Storage");
    EXPECT_THAT(Nodes(), ElementsAre("7. Section 7."));
}

TEST_F(Contents, TheSeventhLevelIsTheLast) {
    for (int level = 1; level <= 7; ++level) {
        // Repeating "1." gives 1., 1.1. and so on down to seven levels, with parents stored before
        // their children. The full seven-part text in the command below matches the deepest node
        // alone.
        AddSection(QString("1.").repeated(level));
    }
    Open();

    Command("Section 1.1.1.1.1.1.1.", "Add Subsection");

    EXPECT_THAT(prompter.Titles(), ElementsAre("Cannot add Sub-section"));
}

TEST_F(Contents, ACopyIsPastedIntoAnotherTariffAsOftenAsWanted) {
    AddSections({"1.", "1.1."});
    Open();
    EXPECT_THAT(EnabledBars(RightClick(*window, "oTree1")), Not(Contains("Paste Section(s)")));
    Command("Copy Section with Sub-Sections");
    // From here the helpers work on a second window with another tariff, so the copy taken in the
    // first window has to outlive the change of window.
    tariff = AddTariff("Storage");
    Open();
    EXPECT_EQ(window->parentWidget()->pos(), QPoint(15, 21));

    dialogs.Expect("POPPASTESECTIONS", [](QWidget& dialog) { Click(dialog, "btnPaste"); });
    Command("Paste Section(s)");
    dialogs.Expect("POPPASTESECTIONS", [](QWidget& dialog) {
        Pick(dialog, "cboPosition", "Sub-section");
        Screenshot(dialog, "POPPASTESECTIONS");
        Click(dialog, "btnPaste");
    });
    Command("Section 1.1.", "Paste Section(s)");

    EXPECT_THAT(Nodes(),
                ElementsAre("1. Section 1.", "1.1. Section 1.1.", "1. Section 1.", "1.1. Section 1.1."));
    // The copies keep their numbers, so the node texts cannot tell a nested copy from its
    // original. The level can: the path runs 1., 1.1., then the second copy's 1. and 1.1., which
    // makes four.
    EXPECT_EQ(Find<ocxtree>(*window, "oTree1").LevelOf(Section("1.1.").sect_id), 4);
}

TEST_F(Contents, DatesAreSetAroundARowThatIsHeld) {
    AddSections({"1.", "2.", "3."});
    Set(ApprovedRow::kTable, Of(Section("3.")), {{"effective_date", Day("2020-01-01")}});
    Open();
    // Held in an optional so that the colleague's hold on 2. can end while the dialog is still
    // open.
    std::optional editing = ColleagueEdits("2.");

    dialogs.Expect("POPSETNONBASEEFFDATE", [&](QWidget& dialog) {
        Screenshot(dialog, "POPSETNONBASEEFFDATE");
        Click(dialog, "chkForce");
        // The empty date and 03/10/2026, the day after the test clock's today, are refused as
        // invalid. 03/09/2026 is accepted and set on 1., but 2. is held, which gives the third
        // message. The click after the release sets 2. without another message, while 3. keeps the
        // date it had.
        for (const char* date : {"", "03/10/2026", "03/09/2026"}) {
            Type(dialog, "txtEffDate", date);
            Click(dialog, "btnApply");
        }
        EXPECT_EQ(Version("1.").effective_date, clock.Today());
        editing.reset();
        Click(dialog, "btnApply");
    });
    Command("Set Effective Date for all Sections");

    EXPECT_THAT(prompter.Titles(), ElementsAre("Invalid Effective Date", "Invalid Effective Date",
                                               "Effective Dates not all set"));
    EXPECT_EQ(Version("2.").effective_date, clock.Today());
    EXPECT_EQ(Version("3.").effective_date, Day("2020-01-01"));
}

TEST_F(Contents, TheJumpFindsWhicheverNumbersAreShown) {
    AddSections({"1.", "1.10.", "1.1.", "2."});
    Set(ApprovedRow::kTable, Of(Section("2.")), {{"sect_alt_num", "GT.7."}});
    Open();
    const auto jump = [&](const QStringList& tries, Qt::Key key) {
        dialogs.Expect("POPJUMP2SECTION", [&](QWidget& dialog) {
            Screenshot(dialog, "POPJUMP2SECTION");
            auto& box = Find<QLineEdit>(dialog, "txtNumber");
            for (const QString& number : tries) {
                box.setText(number);
                QTest::keyClick(&box, key);
            }
        });
        Command("Jump to Section");
        return Preview();
    };

    // "4.2" matches nothing and leaves the dialog open for "1.1", which has to find 1.1. and not
    // 1.10., so the beginning of a number is no match. The closing period may be left out.
    EXPECT_EQ(jump({"4.2", "1.1"}, Qt::Key_Return), "Text of 1.1.");
    Click(*window, "chkUseAltNum");
    EXPECT_EQ(Preview(), "Text of 1.");
    // The empty entry brings no message, so the single "Section Not Found" belongs to "4.2" in the
    // earlier jump. Leaving the box by Tab searches just as Return does.
    EXPECT_EQ(jump({"", "GT.7"}, Qt::Key_Tab), "Text of 2.");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Section Not Found"));
}

TEST_F(Contents, TurningToCompanyNumbersWhileTheDatabaseIsHeldIsToldAndTheWindowStays) {
    AddSections({"1."});
    Open();
    {
        Connection colleague(containerPath, Connection::Access::ReadWrite, clock);
        // An exclusive transaction on a second connection keeps the window from reading the
        // numbers it needs. The rollback ends it before the checks, and the block closes the
        // connection.
        colleague.RunScript("BEGIN EXCLUSIVE");
        Click(*window, "chkUseAltNum");
        colleague.RunScript("ROLLBACK");
    }
    EXPECT_THAT(prompter.Titles(), ElementsAre("Use Company Numbers"));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(Contents, PopUpsStandWhereTheMenuWasAndAnEditorGivesTheFrontBackToItsOpener) {
    AddSections({"1.", "2."});
    Open();
    auto& tree = Find<ocxtree>(*window, "oTree1");
    ClickRow(*window, "oTree1", "2. Section 2.");
    // Taken before the command, as the global place of the current row's middle, where the menu
    // opens. The dialog's upper left corner has to be the same point.
    const QPoint node = tree.viewport()->mapToGlobal(tree.visualRect(tree.currentIndex()).center());
    dialogs.Expect("POPJUMP2SECTION", [&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Jump to Section");
        EXPECT_EQ(dialog.frameGeometry().topLeft(), node);
    });
    Command("Jump to Section");

    CONTENTS* mine = window;
    // Another contents window is opened so that more than one could come to the front when the
    // editor closes. Without it the last check would hold even if the editor did not remember its
    // opener.
    workspace.DoForm<CONTENTS>(AddTariff("Oil Tariff"));
    workspace.BringToFront(*mine);
    DoubleClickRow(*mine, "oTree1", "1. Section 1.");
    ASSERT_EQ(workspace.ActiveForm(), &Editor());
    Click(Editor(), "btnClose");
    Settle();
    EXPECT_EQ(workspace.ActiveForm(), mine);
}

TEST_F(Contents, TheHistoryOpensOnTheVersionInForce) {
    AddSections({"1.", "1.1.", "1.2.", "2."});
    Baseline();
    const FilingKey accepted = OpenFiling();
    Set(FilingRow::kTable, Of(accepted), {{"ZEMB_docket", "RP26-7-000"}});
    // The test clock stands at March 9, 2026, so the February version is in force, the June one is
    // accepted but still to come, and the baseline is superseded. The September proposal is work
    // in progress.
    AddVersion("1.", accepted, Day("2026-02-01"), "February");
    AddVersion("1.", OpenFiling(), Day("2026-06-01"), "June");
    Propose(OpenFiling(), "1.", Day("2026-09-01"));
    Open();
    const auto statuses = [&] { return Entries(*window, "gridSections", 2); };

    Screenshot(*window, "CONTENTS");
    EXPECT_THAT(statuses(), ElementsAre("Superceded", "Effective", "Accepted", "Work-in-Progress"));
    const RecNo baseline = Database().First<ApprovedRow>(Of(Section("1.")).OrderBy("recno"))->recno;
    // The stored status of the baseline is changed, yet the grid must still call it superseded: a
    // version that a later one has replaced is shown by that and not by its stored status.
    Set(ApprovedRow::kTable, AtRow(baseline), {{"sect_status", StatusCode::ConditionallyAccepted}});
    Click(*window, "btnRefresh");
    EXPECT_EQ(statuses().front(), "Superceded");
    EXPECT_EQ(Preview(), "February");
    EXPECT_EQ(TextOf(*window, "txtDocket"), "RP26-7-000");

    ClickHeader(*window, "gridSections", "Status");
    EXPECT_EQ(statuses().front(), "Accepted");
    // The row is chosen under the sorted order and viewed after the sorting is cleared. The
    // editor's text shows that the choice followed the version and not its place in the grid.
    ClickRow(*window, "gridSections", "Superceded");
    HistoryCommand("Clear Sort Order");
    HistoryCommand("View Section");
    EXPECT_EQ(statuses().front(), "Superceded");
    EXPECT_EQ(Find<TextSheet>(Editor(), "oTx").Text().toPlainText().trimmed(), "Text of 1.");
    EXPECT_TRUE(Find<TextSheet>(Editor(), "oTx").IsReadOnly());
}

/// The nodes that the tree has made so far, in display order, each indented two blanks a level: a branch
/// that no one opened has none.
QStringList Made(const QAbstractItemModel& model, const QModelIndex& parent = {},
                 const QString& indent = {}) {
    QStringList made;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex node = model.index(row, 0, parent);
        made << indent + node.data().toString();
        made << Made(model, node, indent + "  ");
    }
    return made;
}

// The commands where the tree has read its top level only, on nodes that the user clicks as they stand.
class UnopenedContents : public Contents {
protected:
    // Stores the sections but leaves Open() to the tests, which may first baseline the tariff or
    // open a filing. One deep section gets a company number, so that a jump by that number has to
    // reach an unread branch.
    UnopenedContents() {
        AddSections({"1.", "1.1.", "1.1.1.", "1.2.", "2.", "2.1."});
        Set(ApprovedRow::kTable, Of(Section("1.1.1.")), {{"sect_alt_num", "GT.9."}});
    }
    ocxtree& Tree() { return Find<ocxtree>(*window, "oTree1"); }
    // The namespace is spelled out because this method's name hides the free function of the same
    // name.
    QStringList Made() { return zq::Made(*Tree().model()); }
    QModelIndex Shown(const QString& text) {
        // The search covers the nodes made so far and stops at the first match, so a size of 1
        // says that the text was found, not that it is unique. With no match an invalid index is
        // returned.
        const QModelIndexList found = Tree().model()->match(Tree().model()->index(0, 0), Qt::DisplayRole,
                                                            text, 1, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_THAT(found, SizeIs(1)) << text.toStdString();
        return found.value(0);
    }
    void ClickShown(const QString& text) {
        // A row outside the viewport has a rectangle outside it too, and the click would miss. The
        // rectangle is therefore asked for after the scrolling.
        Tree().scrollTo(Shown(text));
        QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, Tree().visualRect(Shown(text)).center());
    }
    void CommandOnShown(const QString& node, const QString& bar) {
        ClickShown(node);
        Command(bar);
    }
};

TEST_F(UnopenedContents, ASectionIsAddedBelowAnUnreadBranchOnceAndTheDoubleClickOpensIt) {
    Open();
    ASSERT_THAT(Made(), ElementsAre("1. Section 1.", "2. Section 2."));

    ClickShown("1. Section 1.");
    AddNamed("Add Subsection", "Storage");
    // The new section is numbered after the stored 1.1. and 1.2., which the tree had not read.
    // Reading the branch and adding the node must not both produce 1.3.
    EXPECT_THAT(Made(), ElementsAre("1. Section 1.", "  1.1. Section 1.1.", "  1.2. Section 1.2.",
                                    "  1.3. Storage", "2. Section 2."));
    EXPECT_EQ(TextOf(*window, "txtSection"), "1.3. Storage");
    EXPECT_TRUE(Tree().model()->hasChildren(Shown("1.1. Section 1.1.")));
    const auto editors = workspace.Forms<EDSECTION>().size();

    // A section with subsections opens its branch, not the editor, even before the branch was read.
    ClickShown("1.1. Section 1.1.");
    EXPECT_EQ(Tree().Current()->sect_id, Section("1.1.").sect_id);
    QTest::mouseDClick(Tree().viewport(), Qt::LeftButton, {},
                       Tree().visualRect(Shown("1.1. Section 1.1.")).center());
    EXPECT_THAT(workspace.Forms<EDSECTION>(), SizeIs(editors));
    EXPECT_TRUE(Tree().isExpanded(Shown("1.1. Section 1.1.")));
    EXPECT_THAT(Made(), Contains("    1.1.1. Section 1.1.1."));
    // Six nodes are 1., 1.1., 1.1.1., 1.2., 1.3. and 2.; the section 2.1. is still unread, as no
    // one has opened its branch.
    EXPECT_THAT(Made(), SizeIs(6));
    EXPECT_TRUE(Tree().model()->hasChildren(Shown("2. Section 2.")));
    Screenshot(*window, "CONTENTS-unopened-branch");
}

TEST_F(UnopenedContents, RenumberingAndBumpingReachTheSubsectionsThatNoOneHasOpened) {
    Open();
    dialogs.Expect("POPNEWSECTNUM", [&](QWidget& dialog) {
        Type(dialog, "txtNewNumber", "5");
        Click(dialog, "btnApply");
    });
    CommandOnShown("1. Section 1.", "Renumber Section");

    EXPECT_EQ(Tree().Current()->sect_id, Section("5.").sect_id);
    // The section moves behind 2. with its branch still unread. The renumbered subsections are
    // thus changed in the database and show up further down, when Nodes() lists them as 6.1.,
    // 6.1.1. and 6.2. after the bump.
    EXPECT_THAT(Made(), ElementsAre("2. Section 2.", "5. Section 1."));

    dialogs.Expect("POPBUMPSECTNUM", [&](QWidget& dialog) { Click(dialog, "btnApply"); });
    CommandOnShown("2. Section 2.", "Bump Section Numbers");
    EXPECT_THAT(Made(), ElementsAre("3. Section 2.", "6. Section 1."));
    EXPECT_THAT(Nodes(), ElementsAre("3. Section 2.", "3.1. Section 2.1.", "6. Section 1.",
                                     "6.1. Section 1.1.", "6.1.1. Section 1.1.1.", "6.2. Section 1.2."));
}

TEST_F(UnopenedContents, DeletingAndCountingSeeTheUnreadSubsections) {
    Open();
    prompter.WillAnswer(Answer::Yes);
    CommandOnShown("1. Section 1.", "Delete Section");
    // The four are 1., 1.1., 1.1.1. and 1.2., counted with the section itself, though the tree had
    // made just the first of them.
    EXPECT_THAT(prompter.shown.front().text, HasText("- 4 sections"));
    EXPECT_THAT(Made(), ElementsAre("2. Section 2."));
    EXPECT_THAT(Nodes(), ElementsAre("2. Section 2.", "2.1. Section 2.1."));
}

TEST_F(UnopenedContents, TheJumpAndTheCompanyNumbersReachTheUnreadBranches) {
    Open();
    Click(*window, "chkUseAltNum");
    dialogs.Expect("POPJUMP2SECTION", [&](QWidget& dialog) {
        auto& box = Find<QLineEdit>(dialog, "txtNumber");
        box.setText("GT.9");
        QTest::keyClick(&box, Qt::Key_Return);
    });
    Command("Jump to Section");
    EXPECT_EQ(Preview(), "Text of 1.1.1.");
    EXPECT_EQ(Tree().Current()->sect_id, Section("1.1.1.").sect_id);

    Click(*window, "chkUseAltNum");
    // After the jump and the change back of the numbers the tree is read throughout, not just
    // along the path to 1.1.1.: the section 2.1. is there as well.
    EXPECT_THAT(Made(), ElementsAre("1. Section 1.", "  1.1. Section 1.1.", "    1.1.1. Section 1.1.1.",
                                    "  1.2. Section 1.2.", "2. Section 2.", "  2.1. Section 2.1."));
}

TEST_F(UnopenedContents, APasteBelowAnUnreadBranchAddsTheCopiesAfterWhatIsStoredThere) {
    Open();
    CommandOnShown("2. Section 2.", "Copy Section");
    dialogs.Expect("POPPASTESECTIONS", [](QWidget& dialog) {
        Pick(dialog, "cboPosition", "Sub-section");
        Click(dialog, "btnPaste");
    });
    CommandOnShown("1. Section 1.", "Paste Section(s)");

    // The copy keeps its number 2. and stands behind the stored 1.1. and 1.2., once. The current
    // node stays the one that was pasted into.
    EXPECT_THAT(Made(), ElementsAre("1. Section 1.", "  1.1. Section 1.1.", "  1.2. Section 1.2.",
                                    "  2. Section 2.", "2. Section 2."));
    EXPECT_EQ(Tree().Current()->sect_id, Section("1.").sect_id);
}

TEST_F(UnopenedContents, ABranchOpenedWhileTheDatabaseIsHeldIsToldOnceAndReadAtTheNextOpening) {
    Open();
    Settle();
    const auto clickArrow = [&] {
        const QRect row = Tree().visualRect(Shown("1. Section 1."));
        QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {},
                          QPoint(row.left() - Tree().indentation() / 2, row.center().y()));
    };
    {
        Connection colleague(containerPath, Connection::Access::ReadWrite, clock);
        colleague.RunScript("BEGIN EXCLUSIVE");
        // The opening meets the exclusive transaction, so the branch cannot be read. It is to
        // remain unread, not be taken as empty, or a later opening would have nothing to fetch.
        clickArrow();
        Settle();
        colleague.RunScript("ROLLBACK");
    }
    EXPECT_THAT(prompter.Titles(), ElementsAre("Show Subsections"));
    EXPECT_THAT(Made(), ElementsAre("1. Section 1.", "2. Section 2."));

    clickArrow();
    // Two clicks take in one opening, whichever way the refused one left the arrow, so the branch
    // must have been read by now. The count of messages stays at one.
    clickArrow();
    EXPECT_THAT(Made(),
                ElementsAre("1. Section 1.", "  1.1. Section 1.1.", "  1.2. Section 1.2.", "2. Section 2."));
    EXPECT_THAT(prompter.Titles(), SizeIs(1));
    ClickShown("1.2. Section 1.2.");
    EXPECT_EQ(Preview(), "Text of 1.2.");
}

TEST_F(UnopenedContents, ABranchShowsWhatAColleagueLeftOfItWhenItIsRead) {
    Open();
    ASSERT_TRUE(SectionDelete(colleague, Section("1.1.")));
    ASSERT_TRUE(SectionRenumber(colleague, Section("1.2."), "1.7."));

    // The branch is read at this point and not at Open(), so it shows the colleague's work: 1.1.
    // is gone with its subsection, and 1.2. appears as 1.7. and has no children.
    Tree().expand(Shown("1. Section 1."));
    EXPECT_THAT(Made(), ElementsAre("1. Section 1.", "  1.7. Section 1.2.", "2. Section 2."));
    EXPECT_EQ(Tree().DescendantCount(Section("1.").sect_id), 1);
    EXPECT_FALSE(Tree().model()->hasChildren(Shown("1.7. Section 1.2.")));
}

TEST_F(UnopenedContents, ACancellationInAFilingCountsTheUnreadSubsections) {
    Baseline();
    OpenFiling();
    Open();
    prompter.WillAnswer(Answer::Yes);
    dialogs.Expect("SELECTREVISION", [](QWidget& dialog) { Click(dialog, "btnselect"); });
    CommandOnShown("1. Section 1.", "Cancel Section");
    // The count leaves out the section itself: 1.1., 1.1.1. and 1.2. make three others, where the
    // question before a deletion counts four for the same branch.
    EXPECT_THAT(prompter.shown.front().text, HasText("affect 3 other"));
    EXPECT_THAT(prompter.Titles(), ElementsAre("Cancelling a Section", "Cancel Section"));
}

class BaselinedContents : public Contents {
protected:
    BaselinedContents() {
        AddSections({"1.", "1.1.", "2."});
        Baseline();
        filing = OpenFiling();
        Open();
    }

    // Answers a single choice of filing, so it has to be called anew before each command that asks
    // for one.
    void WillPickTheFiling() {
        dialogs.Expect("SELECTREVISION", [](QWidget& dialog) { Click(dialog, "btnselect"); });
    }
    std::vector<WithText<ProposedRow>> Proposals() {
        // Limited to the fixture's own filing, so proposals that a test puts into other filings do
        // not count. Each call reads the database again.
        return Database().Select<WithText<ProposedRow>>(Of(filing));
    }

    FilingKey filing;
};

TEST_F(BaselinedContents, EveryChangeGoesIntoAFilingAndLeavesTheTreeAlone) {
    const auto propose = [&](const QString& node, const QString& bar) {
        WillPickTheFiling();
        Command(node, bar);
    };

    propose("2. Section 2.", "Revise Section (current effective)");
    EXPECT_THAT(Entries(*window, "gridSections"), SizeIs(2));
    propose("2. Section 2.", "Add Subsection");
    propose("1.1. Section 1.1.", "Add Section");
    // Cancelling takes two answers, one to the question and one to the choice of filing, and both
    // are queued before the command.
    prompter.WillAnswer(Answer::Yes);
    dialogs.Expect("SELECTREVISION", [&](QWidget& dialog) {
        EXPECT_EQ(dialog.frameGeometry().topLeft(), myScreen.area.mapToGlobal(QPoint(10, 10)));
        Click(dialog, "btnselect");
    });
    Command("1. Section 1.", "Cancel Section");
    Command("1.1. Section 1.1.", "Copy Section");
    WillPickTheFiling();
    dialogs.Expect("POPPASTESECTIONS", [](QWidget& dialog) { Click(dialog, "btnPaste"); });
    Command("Paste Section(s) (Into Revision)");
    propose("2. Section 2.", "Revise Title page");

    QStringList proposed;
    for (const ProposedRow& row : Proposals()) {
        proposed << row.sect_rev_type + ' ' + row.sect_num;
    }
    // New sections have no number yet and carry <TBD> below their parent: a subsection of 2. is
    // 2.<TBD>, a section beside 1.1. is 1.<TBD>. The pasted copy keeps 1.1., the number of its
    // source.
    EXPECT_THAT(proposed, ElementsAre("REV SECT 2.", "REV ADD SUBSECT 2.<TBD>", "REV ADD SECT 1.<TBD>",
                                      "CANCEL SECT 1.", "REV ADD SUBSECT 1.1.", "REV SECT Title Page"));
    EXPECT_THAT(prompter.Titles(),
                ElementsAre("Revise Section", "Cancelling a Section", "Cancel Section", "Revise Title Page"));
    // Six proposals are written but four editors are open, so not every proposal opens one. The
    // tree keeps its three nodes, because proposals are not yet part of the tariff.
    EXPECT_THAT(workspace.Forms<EDSECTION>(), SizeIs(4));
    EXPECT_THAT(Nodes(), SizeIs(3));
}

TEST_F(BaselinedContents, NothingIsProposedUnderASectionThatEndedMeanwhile) {
    // Retired after the fixture opened the window, so the tree still offers the section and the
    // command itself has to find out that it has ended.
    Set(ApprovedRow::kTable, Of(Section("2.")), {{"retired_date", clock.Today()}});

    WillPickTheFiling();
    Command("2. Section 2.", "Add Subsection");

    EXPECT_THAT(prompter.Titles(), ElementsAre("Process Cancelled"));
    EXPECT_THAT(Proposals(), IsEmpty());
}

TEST_F(BaselinedContents, ARevisionCanStartFromAnotherFilingsProposal) {
    const FilingKey sent = OpenFiling(kNormalType, "Earlier Change");
    // The other filing's proposal gets a text of its own, so that the new proposal shows which
    // version it started from. The text is carried over but the Pending status is not: the copy
    // starts as Open.
    Set(ProposedRow::kTable, AtRow(Propose(sent, "1.").recno),
        {{"sect_plain", "Proposed"}, {"sect_status", StatusCode::Pending}});
    Set(FilingRow::kTable, Of(sent), {{"revision_status", StatusCode::Pending}});
    Click(*window, "btnRefresh");
    ClickRow(*window, "gridSections", "Pending");

    WillPickTheFiling();
    HistoryCommand("Revise Section (selected)");

    ASSERT_THAT(Proposals(), SizeIs(1));
    EXPECT_EQ(Proposals().front().sect_plain, "Proposed");
    EXPECT_EQ(Proposals().front().sect_status, StatusCode::Open);
}

// An answer that accepts a version again for another day writes it as a new row, while the grid still
// shows the old one.
TEST_F(BaselinedContents, AVersionThatLeftTheTariffSinceTheHistoryWasShownIsToldGone) {
    AddVersion("1.", OpenFiling(), Day("2026-02-01"), "February");
    Click(*window, "btnRefresh");
    ClickRow(*window, "gridSections", "Effective");
    ASSERT_EQ(Preview(), "February");
    // The record number is kept before the deletion because the grid still points to this row. The
    // baseline version of the same section stays stored, so what is told as gone is the version
    // and not the section.
    const RecNo replaced = Version("1.").recno;
    ASSERT_TRUE(Database().Transact([&] { Database().Delete(ApprovedRow::kTable, AtRow(replaced)); }));

    HistoryCommand("View Section");
    WillPickTheFiling();
    HistoryCommand("Revise Section (selected)");

    // Viewing and revising are refused alike, by one message each, and neither falls back on the
    // version that is left: no editor opens and no proposal is written.
    EXPECT_THAT(prompter.Titles(), ElementsAre("Section not Found", "Section not Found"));
    EXPECT_THAT(prompter.LastText(), HasText("no longer part of the tariff"));
    EXPECT_THAT(workspace.Forms<EDSECTION>(), IsEmpty());
    EXPECT_THAT(Proposals(), IsEmpty());
}

}  // namespace zq
