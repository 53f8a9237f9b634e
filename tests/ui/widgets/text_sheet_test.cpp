/*
 * Drives a rich text editor through simulated keys, mouse drags, toolbar buttons and dialogs, then
 * checks the resulting text, formats, page counts and caret geometry. The fixture puts one sheet
 * in a window with a format bar and a ruler that both act on it, so a change made through one
 * control can be read back through another. A test usually loads text, places a selection, acts,
 * and compares; character positions in the expectations are counted from the loaded string. Layout
 * is judged through caret rectangles, so the window has to be shown at a fixed size before a test
 * body runs.
 */
#include "ui/widgets/rich_text/text_sheet.h"

#include <QClipboard>
#include <QMimeData>
#include <QTextList>
#include <QToolButton>

#include "platform/richtext/formats.h"
#include "platform/richtext/paginator.h"
#include "support/windows.h"
#include "ui/widgets/rich_text/format_bar.h"
#include "ui/widgets/rich_text/format_dialogs.h"
#include "ui/widgets/rich_text/ruler.h"
#include "ui/widgets/rich_text/text_commands.h"
#include "ui/widgets/rich_text/text_search.h"

namespace zq {
namespace {

// With its trailing space the sentence is 76 characters long, so in repeated text position 128 is
// offset 52 of the second copy, and "shipper" covers 4 to 11.
const QString kSentence = "The shipper shall nominate its quantities before the start of each gas day. ";

class Sheet : public WithWindows<> {
protected:
    Sheet() {
        window.setLayout(Down({new FormatBar(sheet), &ruler, Grow(&sheet)}));
        window.resize(900, 500);
        window.show();
        Settle();
    }

    // Replaces the whole document; each newline in the text starts a new paragraph. The document
    // is moved into the sheet, so the local one must not be used afterwards.
    void Holds(const QString& text) {
        RichDocument document;
        QTextCursor(document.body.get()).insertText(text);
        sheet.Show(std::move(document));
    }

    // The anchor goes to the first position and the caret to the second. Equal positions give a
    // bare caret with no selection.
    void Select(int from, int to) {
        QTextCursor cursor(&sheet.Text());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        sheet.SetCursor(cursor);
    }

    void Write(const QString& text) { QTest::keyClicks(&sheet, text); }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&sheet, key, modifiers); }
    [[nodiscard]] QString Text() const { return PlainText(sheet.Text()); }
    [[nodiscard]] QTextBlockFormat Paragraph(int index) const {
        return sheet.Text().findBlockByNumber(index).blockFormat();
    }

    // A Qt cursor reports the format of the character before it, so the cursor is set one place
    // past the character asked about.
    [[nodiscard]] QTextCharFormat FormatOf(int position) const {
        QTextCursor cursor(&sheet.Text());
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }

    // Finds line starts from geometry: a caret further left than the one before it has gone to a
    // new line. Successive empty lines share the same left edge and are not reported, so this
    // compares layouts of the same text rather than counting lines.
    [[nodiscard]] std::vector<int> LineStarts() const {
        std::vector<int> starts;
        for (int position = 1; position < sheet.Text().characterCount(); ++position) {
            if (sheet.CaretRect(position).left() < sheet.CaretRect(position - 1).left()) {
                starts.push_back(position);
            }
        }
        return starts;
    }

    // The horizontal values are ruler positions, converted by PlaceOf so that they hold at any
    // zoom, while the vertical ones are plain widget pixels. The height of the press picks what is
    // grabbed, and a different release height drags it off the ruler.
    void DragOnRuler(qreal from, qreal to, int y, int toY) {
        QTest::mousePress(&ruler, Qt::LeftButton, {}, {qRound(ruler.PlaceOf(from)), y});
        QTest::mouseMove(&ruler, {qRound(ruler.PlaceOf(to)), toY});
        QTest::mouseRelease(&ruler, Qt::LeftButton, {}, {qRound(ruler.PlaceOf(to)), toY});
    }

    // Takes the last matching child because forms opened by earlier calls may still belong to the
    // sheet, as when a test calls this in a loop.
    QWidget& ReplaceForm(const QString& find, const QString& replacement) {
        DoSearchReplace(sheet, prompter);
        QWidget& form = *sheet.findChildren<txtextsrchreplace*>().back();
        Type(form, "txtFind", find);
        Type(form, "txtReplace", replacement);
        return form;
    }

    QWidget window;
    // Declared before the ruler, which is constructed from it. Both are allocated on the heap
    // because the window's layout makes them children of the window, which deletes them.
    TextSheet& sheet = *new TextSheet(TextSheet::View::Pages, TextSheet::EditMode::Editable);
    Ruler& ruler = *new Ruler(sheet);
};

TEST_F(Sheet, KeysWriteMoveSelectAndErase) {
    Write("first line");
    Press(Qt::Key_Return);
    Write("second");
    Press(Qt::Key_Up);
    Press(Qt::Key_Home);
    // Selects "first " with its space, so typing leaves "oneline". After the tab, Backspace at the
    // line end removes the "e" and Delete joins the paragraphs, giving "one", a tab and
    // "linsecond".
    Press(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    Write("one");
    Press(Qt::Key_Tab);
    Press(Qt::Key_End);
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Delete);
    EXPECT_EQ(Text(), "one\tlinsecond");

    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_THAT(Text(), HasText("\nsecond"));
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Text(), "one\tlinsecond");
}

TEST_F(Sheet, TheMouseSelectsWhatItPointsAtAtAnyZoom) {
    Holds(kSentence.repeated(4));
    for (const int zoom : {50, 100, 150}) {
        sheet.SetZoom(zoom);
        QTest::mousePress(sheet.viewport(), Qt::LeftButton, {}, sheet.CaretRect(4).center());
        QTest::mouseMove(sheet.viewport(), sheet.CaretRect(128).center());
        QTest::mouseRelease(sheet.viewport(), Qt::LeftButton, {}, sheet.CaretRect(128).center());
        EXPECT_EQ(sheet.Cursor().anchor(), 4) << zoom;
        EXPECT_EQ(sheet.Cursor().position(), 128) << zoom;
    }
    // Still at 150 percent from the last round. Position 6 lies inside the word, so the selection
    // has to grow in both directions.
    QTest::mouseDClick(sheet.viewport(), Qt::LeftButton, {}, sheet.CaretRect(6).center());
    EXPECT_EQ(sheet.Cursor().selectedText(), "shipper");
}

TEST_F(Sheet, ZoomScalesExplicitSizesAndMovesNoLineBreak) {
    Holds(kSentence.repeated(4));
    Select(0, 40);
    QTextCharFormat large;
    large.setFontPointSize(18);
    sheet.MergeCharFormat(large);
    const auto breaks = LineStarts();
    // Both carets must be on the same line for this difference to be a width. It is taken before
    // any zoom is set and serves as the 100 percent reference.
    const int width = sheet.CaretRect(40).left() - sheet.CaretRect(0).left();

    for (const int zoom : {10, 400}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        sheet.SetZoom(zoom);
        EXPECT_EQ(LineStarts(), breaks);
        // Caret rectangles are in whole pixels, so an error of one pixel in the reference width
        // grows to four at 400 percent.
        EXPECT_NEAR(sheet.CaretRect(40).left() - sheet.CaretRect(0).left(), width * zoom / 100.0, 4);
    }
}

TEST_F(Sheet, AfterEditsLinesAndPagesAreThoseOfAFreshLayoutAndOfThePrinter) {
    Holds((kSentence.repeated(3) + "\n").repeated(4));
    // Each paragraph takes 229 positions, so this range runs from the first into the second and
    // typing over it merges them.
    Select(100, 400);
    Write("shorter");
    Press(Qt::Key_Return);
    sheet.Edit([](QTextCursor& cursor) { InsertTable(cursor, 300); });
    Write(kSentence);
    sheet.Edit([](QTextCursor& cursor) { InsertColumn(cursor, 300); });
    Press(Qt::Key_End, Qt::ControlModifier);
    sheet.Edit(InsertPageBreak);
    Write("on page two");
    Press(Qt::Key_Return);
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_B, Qt::ControlModifier);
    const auto edited = LineStarts();
    EXPECT_EQ(sheet.PageCount(), 2);
    EXPECT_EQ(Paginator(sheet.Document()).PageCount(), 2);

    // Writing and reading back gives a document laid out from nothing. Equal line starts then show
    // that the layout updated piece by piece during the edits ended in the same state.
    sheet.Show(ReadDocument(WriteDocument(sheet.Document())));
    EXPECT_EQ(LineStarts(), edited);
}

TEST_F(Sheet, TheCaretStaysInViewThroughBlankLinesAndPages) {
    // Each paragraph is empty, so the caret position equals the paragraph number: 80 returns end
    // at 80, and 79 steps up lead to 1.
    for (int line = 0; line < 80; ++line) {
        Press(Qt::Key_Return);
    }
    EXPECT_TRUE(sheet.viewport()->rect().contains(sheet.CaretRect(80)));
    for (int line = 0; line < 79; ++line) {
        Press(Qt::Key_Up);
    }
    EXPECT_EQ(sheet.Cursor().position(), 1);
    for (int screen = 0; screen < 8; ++screen) {
        Press(Qt::Key_PageDown);
    }
    EXPECT_EQ(sheet.Cursor().position(), 80);
}

TEST_F(Sheet, AReadOnlySheetCopiesButTakesNothing) {
    Holds("fixed words");
    sheet.SetEditMode(TextSheet::EditMode::ReadOnly);
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_C, Qt::ControlModifier);
    Write("x");
    Press(Qt::Key_Delete);
    sheet.Cut();
    sheet.Paste();
    DragOnRuler(0, 96, 20, 20);

    EXPECT_EQ(QGuiApplication::clipboard()->text(), "fixed words");
    // Text alone would not reveal an accepted paste, since everything is selected and the
    // clipboard holds the same words. An undo step would, and this also needs Show to leave none
    // behind for the loaded text.
    EXPECT_FALSE(sheet.Text().isUndoAvailable());
    EXPECT_FALSE(IsEnabled(window, "btnBold"));
}

TEST_F(Sheet, TheBarFormatsTheSelectionAndFollowsTheCaret) {
    Holds("plain bold\nitem\nnext");
    Select(6, 10);
    Click(window, "btnBold");
    Click(window, "btnAlignCenter");
    Pick(window, "cboFontSize", "14");
    // Runs from the start of "item" into "next", so both become list items and the caret, at 18,
    // sits in number 2.
    Select(11, 18);
    Click(window, "btnNumbers");

    EXPECT_EQ(FormatOf(6).fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatOf(0).fontWeight(), QFont::Normal);
    EXPECT_EQ(sheet.Cursor().currentList()->itemText(sheet.Cursor().block()), "2.");
    EXPECT_FALSE(Find<QAbstractButton>(window, "btnBold").isChecked());
    EXPECT_EQ(TextOf(window, "cboFontSize"), "10");

    // Moves the caret by key to 9, inside the bold word, so the bar has to follow an ordinary
    // caret move.
    Select(10, 10);
    Press(Qt::Key_Left);
    EXPECT_TRUE(Find<QAbstractButton>(window, "btnBold").isChecked());
    EXPECT_TRUE(Find<QAbstractButton>(window, "btnAlignCenter").isChecked());
    EXPECT_FALSE(Find<QAbstractButton>(window, "btnNumbers").isChecked());
    EXPECT_EQ(TextOf(window, "cboFontSize"), "14");

    Press(Qt::Key_End, Qt::ControlModifier);
    Press(Qt::Key_Return);
    // The first Return adds an empty item, and a second one in that empty item leaves the list.
    Press(Qt::Key_Return);
    EXPECT_EQ(sheet.Cursor().currentList(), nullptr);
}

TEST_F(Sheet, TheRulerDragsIndentsAndTabsThatTheTextObeys) {
    Holds("a\tb");
    sheet.SetZoom(75);
    DragOnRuler(0, 96, 20, 20);
    // The first line marker is dragged to 48 while the left margin stays at 96, and the indent is
    // stored relative to the margin: 48 - 96 = -48.
    DragOnRuler(96, 48, 4, 4);
    // The right marker starts at 624, so dropping it at 576 leaves a right margin of 48.
    DragOnRuler(624, 576, 20, 20);
    // Pressing where there is no marker creates a tab stop, which then follows the drag from 200
    // to 288.
    DragOnRuler(200, 288, 12, 12);
    EXPECT_EQ(Paragraph(0).leftMargin(), 96);
    EXPECT_EQ(Paragraph(0).textIndent(), -48);
    EXPECT_EQ(Paragraph(0).rightMargin(), 48);
    Select(2, 2);
    Press(Qt::Key_Tab);
    // Position 3 is after both tab characters, so it is the second tab that must land on the stop.
    EXPECT_NEAR(sheet.CaretRect(3).left(), sheet.ViewportX(96 + 288), 1);

    DragOnRuler(288, 288, 12, 80);
    EXPECT_THAT(Paragraph(0).tabPositions(), IsEmpty());
}

TEST_F(Sheet, DialogsChangeOnlyWhatTheUserChangedInOneStep) {
    Holds("one\ntwo");
    Select(0, 3);
    Click(window, "btnAlignRight");
    Click(window, "btnItalic");
    // The selection now mixes a right-aligned italic paragraph with a plain one. Fields left alone
    // in the dialogs must not level these differences.
    Select(0, 7);
    // The handler is registered before the dialog is opened, because it is what fills in and
    // closes it.
    dialogs.Expect("PARAGRAPH", [](QWidget& dialog) {
        Type(dialog, "spnLeft", "0.5");
        Type(dialog, "spnLineHeight", "2");
        Screenshot(dialog, "paragraph_dialog");
        Click(dialog, "btnOK");
    });
    DoParagraphDialog(sheet, mine.app);
    dialogs.Expect("FONT", [](QWidget& dialog) {
        Pick(dialog, "cboFont", "Times New Roman");
        Click(dialog, "chkUnderline");
        Screenshot(dialog, "font_dialog");
        Click(dialog, "btnOK");
    });
    DoFontDialog(sheet, mine.app);

    // Half an inch is stored as 48 units, 96 to the inch, and a line height of 2 as 200 percent.
    EXPECT_EQ(Paragraph(1).leftMargin(), 48);
    EXPECT_EQ(Paragraph(1).lineHeight(), 200);
    EXPECT_EQ(AlignmentOf(Paragraph(1)), Qt::AlignLeft);
    EXPECT_EQ(FormatOf(5).font().family(), "Times New Roman");
    EXPECT_TRUE(FormatOf(5).fontUnderline());
    EXPECT_FALSE(FormatOf(5).fontItalic());

    // One undo for each dialog. The earlier italic from the button has to survive, which shows
    // that neither dialog left a second step.
    sheet.Undo();
    sheet.Undo();
    EXPECT_EQ(Paragraph(0).leftMargin() + Paragraph(1).leftMargin(), 0);
    EXPECT_TRUE(FormatOf(0).fontItalic());
}

TEST_F(Sheet, ATableIsFilledGrownFormattedAndRemoved) {
    sheet.Edit([](QTextCursor& cursor) { InsertTable(cursor, 600); });
    // Tabs move from cell to cell across two columns, so "e" lands in the third row and Up goes
    // from there to "c".
    Write("a\tb\tc\td\te");
    Press(Qt::Key_Up);
    Write("!");
    sheet.Edit([](QTextCursor& cursor) { InsertColumn(cursor, 600); });
    QTextTable& table = *sheet.Cursor().currentTable();
    // The new column goes in to the left of the caret's column, which moves "c!" from column 0 to
    // column 1. The 600 units are then shared as three times 200.
    EXPECT_EQ(table.cellAt(1, 1).firstCursorPosition().block().text(), "c!");
    EXPECT_THAT(ColumnWidths(table, 600), ElementsAre(200, 200, 200));
    EXPECT_EQ(table.cellAt(2, 0).format().toTableCellFormat().topBorder(), 1);

    Select(table.cellAt(0, 1).firstPosition(), table.cellAt(0, 2).lastPosition());
    dialogs.Expect("TABLE", [](QWidget& dialog) {
        Type(dialog, "spnWidth", "1");
        Choose(*Find<QToolButton>(dialog, "btnShading").menu(), "Yellow");
        Click(dialog, "chkMerged");
        Screenshot(dialog, "table_dialog");
        Click(dialog, "btnOK");
    });
    DoTableDialog(sheet, mine.app);
    // One inch applies to each selected column, giving 96 and 96, while the unselected first
    // column keeps its 200.
    EXPECT_THAT(ColumnWidths(table, 600), ElementsAre(200, 96, 96));
    EXPECT_EQ(table.cellAt(0, 1).columnSpan(), 2);
    EXPECT_EQ(table.cellAt(0, 1).format().background().color(), Qt::yellow);

    for (int row = 0; row < 3; ++row) {
        // The caret is set again for each round because the row it was in has gone. Deleting the
        // last row removes the table itself, so the reference must not be used after the loop.
        sheet.SetCursor(table.cellAt(0, 0).firstCursorPosition());
        sheet.Edit(DeleteRows);
    }
    EXPECT_EQ(Text().trimmed(), "");
}

TEST_F(Sheet, RowsAndColumnsComeAndGoAmongMergedCellsWithoutMovingAnyOther) {
    const auto insertColumn = [](const QTextCursor& cursor) { InsertColumn(cursor, 600); };
    // Each case names the letter of the cell the command starts from and the grid expected
    // afterwards. The start is "abb/cbb/def/ggf/": "b" covers two rows and columns, "f" two rows
    // and "g" two columns. Deleting at "b" removes both its rows, while deleting at "a" only
    // shortens "b". A column inserted at "e" falls inside "g" and widens it, but lies left of "b"
    // and leaves an empty cell there.
    const struct {
        std::function<void(const QTextCursor&)> command;
        const char* at;
        const char* grid;
    } cases[] = {{DeleteRows, "a", "cbb/def/ggf/"},
                 {DeleteRows, "b", "def/ggf/"},
                 {DeleteRows, "d", "abb/cbb/ggf/"},
                 {DeleteColumns, "e", "ab/cb/df/gf/"},
                 {DeleteColumns, "b", "a/c/d/g/"},
                 {InsertRow, "a", "abb/.bb/cbb/def/ggf/"},
                 {insertColumn, "e", "a.bb/c.bb/d.ef/gggf/"},
                 {insertColumn, "f", "abbb/cbbb/de.f/gg.f/"}};
    QTextTable* table = nullptr;
    // Writes one letter for each grid place, so a merged cell repeats its letter over all the
    // places it covers. An empty cell shows as a dot and a slash ends each row.
    const auto grid = [&] {
        QString letters;
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                letters +=
                    table->cellAt(row, column).firstCursorPosition().block().text().leftJustified(1, '.');
            }
            letters += '/';
        }
        return letters;
    };
    for (const auto& [command, at, expected] : cases) {
        SCOPED_TRACE(testing::Message() << "at " << at << ", giving " << expected);
        Holds({});
        table = QTextCursor(&sheet.Text()).insertTable(4, 3, TableFormat({200, 200, 200}));
        table->mergeCells(0, 1, 2, 2);
        table->mergeCells(2, 2, 2, 1);
        table->mergeCells(3, 0, 1, 2);
        char letter = 'a';
        // A merged cell must be visited once only, since a second letter in it would show up in
        // the grid, which pads short texts but does not cut long ones.
        ForEachCell(*table, {0, 4, 0, 3}, [&](const QTextTableCell& cell) {
            cell.firstCursorPosition().insertText(QChar(letter++));
        });

        sheet.SetCursor(sheet.Text().find(at));
        sheet.Edit(command);
        EXPECT_EQ(grid(), expected);

        // One undo has to bring back the spans as well as the text, so each command must form a
        // single step.
        sheet.Undo();
        EXPECT_EQ(grid(), "abb/cbb/def/ggf/") << expected;
    }
}

TEST_F(Sheet, ATableInFrontOfAnItemTakesNeitherItsNumberNorItsFormat) {
    Holds("Firm\nSpot");
    Select(0, 9);
    SetListKind(sheet.Cursor(), ListKind::Numbers);
    ChangeParagraphs(sheet.Cursor(), [](QTextBlockFormat& format) { format.setAlignment(Qt::AlignJustify); });
    // Gives the list label of the paragraph holding the word, or an empty string if it is in no
    // list.
    const auto labelOf = [this](const QString& word) {
        const QTextBlock block = sheet.Text().find(word).block();
        return block.textList() != nullptr ? block.textList()->itemText(block) : QString();
    };

    Select(0, 0);
    sheet.Edit([](QTextCursor& cursor) { InsertTable(cursor, 400); });
    Write("Zone");

    EXPECT_EQ(labelOf("Firm"), "1.");
    EXPECT_EQ(labelOf("Spot"), "2.");
    EXPECT_EQ(sheet.Text().find("Firm").blockFormat().alignment(), Qt::AlignJustify);

    Press(Qt::Key_A, Qt::ControlModifier);
    SetListKind(sheet.Cursor(), ListKind::Numbers);
    EXPECT_EQ(labelOf("Zone"), "1.");
}

TEST_F(Sheet, WhatIsEditedAndPastedSurvivesSaving) {
    Write("Rates");
    Press(Qt::Key_A, Qt::ControlModifier);
    for (const char* button :
         {"btnBold", "btnUnderline", "btnStrikethrough", "btnSuperscript", "btnBullets"}) {
        Click(window, button);
    }
    Choose(*Find<QToolButton>(window, "btnTextColor").menu(), "Red");
    DragOnRuler(192, 192, 12, 12);
    // Drops the selection, so that the paste is added after "Rates" instead of replacing it.
    Press(Qt::Key_End);
    // The clipboard takes ownership of the data, so it is not deleted here.
    auto* web = new QMimeData;
    web->setHtml("<p style='letter-spacing:9px'>from <i>the web</i></p>");
    QGuiApplication::clipboard()->setMimeData(web);
    Press(Qt::Key_V, Qt::ControlModifier);
    // The caret rectangle at the end of the text. Letter spacing accepted by the paste but lost in
    // saving would shift it after the reload.
    const auto breaks = sheet.CaretRect(Text().size());

    sheet.LoadTxData(WriteDocument(sheet.Document()));

    EXPECT_EQ(Text(), "Ratesfrom the web");
    EXPECT_EQ(sheet.CaretRect(Text().size()), breaks);
    EXPECT_TRUE(FormatOf(0).font().bold() && FormatOf(0).fontUnderline() && FormatOf(0).fontStrikeOut());
    EXPECT_EQ(FormatOf(0).foreground().color(), Qt::red);
    // "the web" starts at 10, after "Rates" and "from ", so 12 is inside the italic part.
    EXPECT_TRUE(FormatOf(12).fontItalic());
    EXPECT_EQ(ListKindAt(sheet.Cursor()), ListKind::Bullets);
    EXPECT_THAT(Paragraph(0).tabPositions(), SizeIs(1));
}

TEST_F(Sheet, BrokenRtfIsPastedAsPlainLinesThatStartNoPagesOfTheirOwn) {
    auto* broken = new QMimeData;
    broken->setData("text/rtf", "{\\rtf1 cut {short");
    broken->setText("one\ntwo\nthree");
    QGuiApplication::clipboard()->setMimeData(broken);
    sheet.Edit(InsertPageBreak);
    sheet.Paste();

    EXPECT_EQ(Text(), "\none\ntwo\nthree");
    // The page break puts "one" on page two. If the pasted lines after it inherited the break,
    // there would be four pages.
    EXPECT_EQ(sheet.PageCount(), 2);
}

TEST_F(Sheet, HighlightingStopsAtFiftyAndIsLogged) {
    Holds(QString("Gas ").repeated(60));
    sheet.HighlightText(" gas ", mine.app);

    // Each "Gas " takes four positions, so the fiftieth match starts at 196 and the first one left
    // plain at 200.
    EXPECT_EQ(FormatOf(49 * 4).background().color(), QColor(0, 0, 128));
    EXPECT_EQ(FormatOf(50 * 4).background().style(), Qt::NoBrush);
    EXPECT_THAT(myStation.Log(), HasText("Times looked: 51"));
}

TEST_F(Sheet, SearchStepsThroughTheMatchesAndStartsOver) {
    Holds("Gas and gas");
    DoSearch(sheet, prompter);
    QWidget& form = Find(sheet, "txtextsrch");
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    Type(form, "txtFind", " gas");
    std::vector<int> found;
    for (int click = 0; click < 4; ++click) {
        Click(form, "btnSearch");
        found.push_back(sheet.Cursor().selectionStart());
    }
    // The third click finds nothing after 8, reports the end and leaves the selection; the fourth
    // starts again at 0. The first match also shows that the leading space typed in the field is
    // ignored.
    EXPECT_THAT(found, ElementsAre(0, 8, 8, 0));
    EXPECT_THAT(prompter.Titles(), ElementsAre("End of Search"));
    EXPECT_EQ(TextOf(form, "btnSearch"), "Next");

    Type(form, "txtFind", "gas");
    EXPECT_EQ(TextOf(form, "btnSearch"), "Search");
    // Case is ignored until this click turns it off, so the search from the top now passes over
    // "Gas" at 0.
    Click(form, "chkIgnoreCase");
    Click(form, "btnSearch");
    EXPECT_EQ(sheet.Cursor().selectionStart(), 8);
}

TEST_F(Sheet, ReplaceAllTakesEveryMatchOnceInOneUndoStep) {
    const struct {
        QString text, find, replacement, result, count;
    } cases[] = {
        {"aaaa", "a", "b", "abbb", "3"},
        {"gas gas GAS", "gas", "gas gas", "gas gas gas gas gas", "2"},
        {"x-x-xx", "x", "", "x--", "3"},
    };
    for (const auto& [text, find, replacement, result, count] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        Holds(text);
        QWidget& form = ReplaceForm(find, replacement);
        // Two clicks select the second match, and replacing starts from there. The first match is
        // kept, so "aaaa" becomes "abbb" with a count of 3. In the second case the replacement
        // contains the search text and must not be searched again.
        Click(form, "btnFindNext");
        Click(form, "btnFindNext");
        Click(form, "btnReplaceAll");
        EXPECT_EQ(Text(), result);
        EXPECT_EQ(prompter.LastText(), count + " replacements made");
        sheet.Undo();
        EXPECT_EQ(Text(), text);
    }
}

TEST_F(Sheet, ReplaceSparesASelectionThatDoesNotMatch) {
    Holds("old keep old");
    QWidget& form = ReplaceForm("old", "bold");
    Click(form, "btnFindNext");
    Screenshot(form, "replace_form");
    Select(4, 8);
    // "keep" is no match, so nothing is replaced and the selection moves on to the "old" at 9,
    // which the next click replaces.
    Click(form, "btnReplace");
    EXPECT_EQ(Text(), "old keep old");

    Click(form, "btnReplace");
    EXPECT_EQ(Text(), "old keep bold");
    EXPECT_EQ(prompter.LastText(), " End of text reached");
    EXPECT_FALSE(IsEnabled(form, "btnReplace"));
}

}  // namespace
}  // namespace zq
