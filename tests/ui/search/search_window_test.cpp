/*
 * Drives the search window through its own controls, from entering criteria to previewing,
 * sorting, removing, exporting and reporting results. A shared fixture supplies a small tariff
 * whose section texts decide which rows each search should find. The tests read the outcome from
 * the result grid, the preview and the titles of the prompts raised. Scripts for dialogs, and the
 * answers and picks they use, are set before the click that needs them. Two tests also damage the
 * result table on disk to follow its recovery.
 */
#include "ui/search/search_window.h"

#include <QDir>
#include <QTextBlock>

#include "framework/tags.h"
#include "outputs/printed_tariff.h"
#include "platform/os/files.h"
#include "support/search_tags.h"
#include "support/shared_tariff.h"
#include "support/windows.h"
#include "tariff/lookups.h"
#include "ui/contents/contents_window.h"
#include "ui/editor/section_editor.h"
#include "ui/filings/filings_window.h"
#include "ui/widgets/rich_text/document_preview.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {
namespace {

class SearchWindow : public WithWindows<SharedTariff> {
protected:
    SearchWindow() {
        // The capitals in this text and the "rate" inside "separate" in the third let one search
        // show that case is ignored and that a match may lie within a word. The second text has no
        // such match.
        AddSection("1.", "Rates", "The firm RATE is set here.");
        AddSection("2.", "Definitions", "Nothing of note.");
        AddSection("3.", "Charges", "A separate charge.");
        // The proposal comes after the baseline, so section 1. has two versions, one in effect and
        // one in the open filing. That is why "Rates" can appear twice among the results.
        Baseline();
        Propose(OpenFiling(), "1.");
    }

    // Asking again leaves one search window in the workspace, so this both opens the window and
    // returns to it. It uses whatever `tariff` holds at the time, which some tests exchange first.
    ZQSEARCH& Open() { return *workspace.DoForm<ZQSEARCH>(tariff); }

    /// Opens the window with options that find every version with "rate" in its text, and searches.
    ZQSEARCH& Searched() {
        // The options must be stored before the window opens, or the search would run without
        // them.
        SaveSearchTags(mine.app,
                       SearchTags("ogWhereSearch=3|ogSetGen=1|anyStatus|chkSectText|txtSrchText=rate"));
        ZQSEARCH& window = Open();
        Click(window, "btnDoSearch");
        return window;
    }

    // Titles come in the order the grid shows them, so sorting can be checked through them. A row
    // without a section title gives an empty string.
    static QStringList Titles(QWidget& window) { return Entries(window, "basegrid1", 3); }

    // Reads only the first paragraph, which is enough because each fixture text is a single one.
    // Ranges count from the start of the block: in "The firm RATE is set here." start 9 and length
    // 4 give "RATE".
    static QStringList Highlighted(QWidget& window) {
        QStringList marked;
        const QTextBlock block = Find<TextSheet>(window, "oTx").Text().firstBlock();
        for (const auto& range : block.textFormats()) {
            if (range.format.background().color() == QColor(0, 0, 128)) {
                marked << block.text().mid(range.start, range.length);
            }
        }
        return marked;
    }
};

TEST_F(SearchWindow, AFirstSearchIsPreviewedAndStillThereAtTheNextOpening) {
    const QString settings = mine.app.Path("ZQsettings.sys");
    // A foreign entry in the settings file, checked at the end to show that keeping the search
    // options does not wipe out the rest.
    PutFileTagVal("OTHER", "kept", settings);
    ZQSEARCH& window = Open();
    // The two trailing blanks must be dropped: both "RATE is" and "separate charge" have only one
    // blank after the word, so the text as typed would match neither.
    Type(window, "txtSrchText", "rate  ");
    for (const char* box : {"chkSectText", "chkEffective", "btnDoSearch"}) {
        Click(window, box);
    }
    // The search before this choice ends in "Search Cancelled". With the choice made, the next one
    // gets as far as finding that no filing is selected.
    Pick(window, "ogSetGen", "Create New");
    Click(window, "btnDoSearch");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Search Cancelled", "No filings selected for searching"));

    ClickRow(window, "lstFilings", "RP26-1-000");
    Type(window, "txtZEMBDocket", "rp26");
    // The dates are entered in reverse on purpose. The later check of txtEffStart expects
    // 01/01/2026, so the earlier date has become the start.
    Type(window, "txtEffStart", "12/31/2026");
    Type(window, "txtEffEnd", "1/1/2026");
    Screenshot(window, "search_options");
    // It can be closed and enlarged, but it is never put away as an icon.
    const Qt::WindowFlags frame = window.parentWidget()->windowFlags();
    EXPECT_FALSE(frame.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(frame.testFlag(Qt::WindowCloseButtonHint));
    Click(window, "btnDoSearch");
    Screenshot(window, "search_results");

    EXPECT_THAT(Titles(window), ElementsAre("Rates", "Charges"));
    // No row has been clicked yet, so the first result must be previewed by the search itself.
    EXPECT_THAT(Highlighted(window), ElementsAre("RATE"));
    EXPECT_EQ(TextOf(window, "txtSectTextStatus"), "Effective");
    // Typed but not searched for. It must still be there at the next opening, yet the preview goes
    // on marking "rate", the word that found the results, although "A separate charge." contains
    // both.
    Type(window, "txtSrchText", "charge");

    ZQSEARCH& again = Open();

    EXPECT_THAT(workspace.Forms<ZQSEARCH>(), SizeIs(1));
    EXPECT_EQ(GetFileTagVal("OTHER", settings), "kept");
    EXPECT_EQ(TextOf(again, "txtSrchText"), "charge");
    EXPECT_EQ(TextOf(again, "txtZEMBDocket"), "RP26");
    EXPECT_EQ(TextOf(again, "txtEffStart"), "01/01/2026");
    ClickRow(again, "basegrid1", "Charges");
    EXPECT_THAT(Highlighted(again), ElementsAre("rate"));
}

TEST_F(SearchWindow, TheBasisDecidesWhichRestrictionsCount) {
    ZQSEARCH& window = Open();
    Pick(window, "ogSetGen", "Create New");
    // There is no month 13. The same bad date stays in place for both searches: it stops the one
    // where the date counts, and is ignored where its field is disabled.
    Type(window, "txtEffEnd", "13/45/2026");
    Pick(window, "ogWhereSearch", "Complete");
    EXPECT_FALSE(IsEnabled(window, "lstFilings"));
    Click(window, "btnDoSearch");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Invalid Effective Date"));

    Pick(window, "ogWhereSearch", "Currently");
    EXPECT_FALSE(IsEnabled(window, "chkPending") || IsEnabled(window, "txtEffEnd"));
    Click(window, "btnDoSearch");

    // With no text to look for, each section is found once; the proposed second version of "Rates"
    // is not among them.
    EXPECT_THAT(Titles(window), ElementsAre("Rates", "Definitions", "Charges"));
}

TEST_F(SearchWindow, TheSortOrderOutlastsRemovalsAndAddedResults) {
    ZQSEARCH& window = Searched();
    ClickHeader(window, "basegrid1", "Section Title");
    ClickHeader(window, "basegrid1", "ZEMB Docket");
    EXPECT_THAT(Titles(window), ElementsAre("", "Charges", "Rates", "Rates"));

    ClickRow(window, "basegrid1", "Rate Change");
    // Two clicks remove just one row: the refusal leaves all four, the consent leaves three.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        prompter.WillAnswer(answer);
        Click(window, "Basebtn1");
    }
    EXPECT_EQ(prompter.presets["Remove Selected Result Item"], Answer::No);
    EXPECT_THAT(Titles(window), ElementsAre("", "Charges", "Rates"));
    // The fields now describe the remaining "Rates", the version in effect, so the selection has
    // moved on from the removed row.
    EXPECT_EQ(TextOf(window, "txtEffectiveDate") + TextOf(window, "txtSectTitle"), "01/01/2026Rates");

    // "note" occurs only in "Nothing of note.", so this adds Definitions to the kept results. It
    // must land between Charges and Rates while sorted, and last once the order is cleared.
    Type(window, "txtSrchText", "note");
    Click(window, "btnDoSearch");
    EXPECT_THAT(Titles(window), ElementsAre("", "Charges", "Definitions", "Rates"));
    Choose(RightClick(window, "basegrid1"), "Clear Sort Order");
    EXPECT_THAT(Titles(window), ElementsAre("", "Rates", "Charges", "Definitions"));
}

TEST_F(SearchWindow, AResultJumpsToTheFilingOfItsOwnTariff) {
    Searched();
    // Keeps the key of the searched tariff and makes the new one current in a single step.
    const TariffKey searched = std::exchange(tariff, AddTariff("Another Tariff"));
    Click(*workspace.DoForm<CONTENTS>(tariff), "btnSearch");
    ZQSEARCH& window = *workspace.Forms<ZQSEARCH>().at(0);
    EXPECT_EQ(window.tariff, tariff);

    ClickRow(window, "basegrid1", "Rate Change");
    Choose(RightClick(window, "basegrid1"), "Jump to Filing");

    // The window now belongs to the other tariff, so the jump has to go by the tariff stored with
    // the result.
    EXPECT_EQ(workspace.Forms<REVISIONS>().at(0)->tariff, searched);
    EXPECT_EQ(WorkingRevGet(mine.context, searched), 2);
}

TEST_F(SearchWindow, AResultThatOutlivedItsTariffOpensNoFilingsWindow) {
    Searched();
    const TariffKey gone = std::exchange(tariff, AddTariff("Another Tariff"));
    // The window moves to a tariff that still exists, so that only the result refers to the
    // deleted one.
    ZQSEARCH& window = Open();
    ASSERT_TRUE(Database().Transact([&] { Database().Delete(TariffRow::kTable, Of(gone)); }));

    ClickRow(window, "basegrid1", "Rate Change");
    Choose(RightClick(window, "basegrid1"), "Jump to Filing");

    EXPECT_THAT(prompter.Titles(), ElementsAre("Tariff Not Found"));
    EXPECT_THAT(workspace.Forms<REVISIONS>(), IsEmpty());
}

TEST_F(SearchWindow, ThePreviewZoomsAndTakesNoTypingAndEnterThereStartsNoSearch) {
    ZQSEARCH& window = Searched();
    ClickRow(window, "basegrid1", "Charges");
    auto& sheet = Find<TextSheet>(window, "oTx");

    QLineEdit* zoom = Find<QComboBox>(window, "cboZoom").lineEdit();
    // Without the selection the digits would be inserted into the zoom value already shown.
    zoom->selectAll();
    QTest::keyClicks(zoom, "250");
    QTest::keyClick(zoom, Qt::Key_Return);
    QTest::keyClicks(&sheet, "typed");
    EXPECT_EQ(sheet.Text().toPlainText(), "A separate charge.");

    ClickRow(window, "basegrid1", "Rates");
    EXPECT_EQ(sheet.Zoom(), 250);
    EXPECT_THAT(Titles(window), SizeIs(4));
}

TEST_F(SearchWindow, WithoutASetUpOfItsOwnATariffIsShownEverywhereOnThePaperOfItsPrint) {
    const PageSetup printed = PrintTariff(mine, tariff, {}, {}).page;
    ZQSEARCH& search = Searched();
    ClickRow(search, "basegrid1", "Charges");
    CONTENTS& contents = *workspace.DoForm<CONTENTS>(tariff);
    EDSECTION& editor =
        *workspace.DoForm<EDSECTION>(Version("3.").recno, ApprovedRow::kTable, EditorMode::View);

    // Equal pages alone would not show that they are right, so the printed one is tied to the
    // default setup and to a left margin of one inch.
    EXPECT_EQ(printed, PageSetupOf(TariffPage{}));
    EXPECT_EQ(printed.left, kTwipsPerInch);
    const std::pair<const char*, QWidget*> windows[] = {
        {"search preview", &search}, {"contents preview", &contents}, {"section editor", &editor}};
    for (const auto& [name, window] : windows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Find<TextSheet>(*window, "oTx").Document().page, printed);
    }
}

TEST_F(SearchWindow, AnUnreadableTextIsNotPassedOffAsEmptyOrAsThePreviousOne) {
    // The RTF group is opened but never closed, so the text cannot be read as a document.
    Set(ApprovedRow::kTable, AtRow(Version("3.").recno), {{"sect_text", QByteArray("{\\rtf1 cut sho")}});
    ZQSEARCH& window = Searched();

    // Puts a readable text into the preview first, so that leaving it there for the damaged one
    // would be noticed.
    ClickRow(window, "basegrid1", "Rates");
    ClickRow(window, "basegrid1", "Charges");
    EXPECT_THAT(Find<TextSheet>(window, "oTx").Text().toPlainText(), HasText("cannot be shown"));

    dialogs.Expect("SRCHEXPORT", [&](QWidget& dialog) {
        prompter.WillPick(folder.Make("export"));
        Click(dialog, "btnSelectFolder");
        Click(dialog, "btnExport");
        EXPECT_TRUE(dialog.isVisible());
    });
    Click(window, "btnExportResults");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Search Export Failed"));
    EXPECT_THAT(prompter.LastText(), HasText("Section 3. of filing 1"));
}

TEST_F(SearchWindow, ResultsGoIntoAReportAndAFolder) {
    ZQSEARCH& window = Searched();
    const QString target = folder.Make("export");
    WriteFile(target + "/notes.txt", "old");
    dialogs.Expect("SRCHEXPORT", [&](QWidget& dialog) {
        // No folder has been chosen yet, which accounts for the first prompt.
        Click(dialog, "btnExport");
        prompter.WillPick(QDir::rootPath());
        Click(dialog, "btnSelectFolder");
        EXPECT_EQ(TextOf(dialog, "txtExportDir"), QDir::rootPath());
        // The database's folder is refused, and the earlier pick stays in force: the files end up
        // in `target`.
        for (const QString& picked : {target, databaseFolder}) {
            prompter.WillPick(picked);
            Click(dialog, "btnSelectFolder");
        }
        Pick(dialog, "cboExportType", "HTML");
        Screenshot(dialog, "search_export");
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            prompter.WillAnswer(answer);
            Click(dialog, "btnExport");
        }
        EXPECT_FALSE(dialog.isVisible());
    });
    Click(window, "btnExportResults");

    EXPECT_THAT(prompter.Titles(),
                ElementsAre("Selected directory not found", "Cannot use selected directory",
                            "Delete existing files", "Delete existing files", "Search Export Complete"));
    // The old notes.txt is gone, but only after the second question was answered with Yes.
    EXPECT_THAT(
        QDir(target).entryList(QDir::Files),
        ElementsAre("search_export_fileref.csv", "srchexp00001.htm", "srchexp00002.htm", "srchexp00003.htm"));

    Click(window, "btnGenerateReport");
    DocumentPreview& report = *workspace.Forms<DocumentPreview>().at(0);
    Screenshot(report, "search_report");
    EXPECT_THAT(report.oTx->Text().toPlainText(), HasText("Charges"));
}

TEST_F(SearchWindow, ATableThatIsOutOfReachOrBreaksIsToldAndTriedAgain) {
    const QString file = mine.app.Path("VPSRCHRSLT.dbf");
    // A directory under the table's name keeps a file from being created or opened there.
    QDir().mkdir(file);
    ZQSEARCH& window = Searched();
    QDir().rmdir(file);
    Click(window, "btnDoSearch");
    EXPECT_THAT(Titles(window), SizeIs(4));

    WriteFile(file, "broken");
    // The first click meets the broken file and reports it; the second has to succeed without
    // another prompt.
    Click(window, "btnDoSearch");
    Click(window, "btnDoSearch");

    EXPECT_THAT(prompter.Titles(),
                ElementsAre("Result Set Access/Create Problem", "Result Set Access/Create Problem"));
    EXPECT_THAT(Titles(window), SizeIs(4));
}

TEST_F(SearchWindow, DamageThatShowsOnlyInUseHasTheTableMadeAnew) {
    ZQSEARCH& window = Searched();
    const QString memos = mine.app.Path("VPSRCHRSLT.fpt");
    QByteArray bytes = ReadFile(memos);
    // In a memo file the four bytes before a text hold its length, highest byte first. Setting
    // that byte to 0x7F claims more than two billion bytes, while the file's header stays intact.
    const qsizetype lengthOfFirstDescription = bytes.indexOf("\rWhat to Search") - 4;
    WriteFile(memos, bytes.replace(lengthOfFirstDescription, 1, "\x7F"));

    Click(window, "btnGenerateReport");

    EXPECT_THAT(prompter.Titles(), ElementsAre("Result Set Access/Create Problem"));
    EXPECT_THAT(myStation.Log(), HasText("result table is made anew"));
    // The new table has to be filled again before a report can be made. A single preview at the
    // end shows that the failed attempt opened none.
    Click(window, "btnDoSearch");
    Click(window, "btnGenerateReport");
    EXPECT_THAT(workspace.Forms<DocumentPreview>(), SizeIs(1));
}

}  // namespace
}  // namespace zq
