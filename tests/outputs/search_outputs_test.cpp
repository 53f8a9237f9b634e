/*
 * Runs searches on a small tariff, exports or reports what they found and reads the results back.
 * The constructor of FoundSections fills the table, and DoSearch adds to it, so a second search
 * joins the first. An export empties its folder first, writes one document per result and ends
 * with a reference file that names them; the tests follow these steps and what happens when one of
 * them fails.
 */
#include "outputs/search_outputs.h"

#include <QDir>
#include <QScopeGuard>

#include "platform/os/files.h"
#include "search/search_run.h"
#include "support/pdf_text.h"
#include "support/search_tags.h"
#include "support/shared_tariff.h"
#include "tariff/current_tariff.h"
#include "tariff/tariff_options.h"

namespace zq {
namespace {

/// The blank row of a new table, and then a title page and three versions, of which one was removed.
class FoundSections : public SharedTariff {
protected:
    // Section 2. is found and then removed from the table, so three results remain: the title page
    // and two versions of section 1. The quotes, angle brackets and umlaut in the title put the
    // escaping in each output to the test.
    FoundSections() {
        AddTitlePage();
        AddSection("1.", "Rates, \"firm\" <für> all");
        AddSection("2.", "Removed");
        Baseline();
        AddVersion("1.", OpenFiling(), Day("2026-02-01"), "New rates");
        Search("anyStatus");
        table.Remove(table.Listed().at(3));
    }

    void Search(const QString& settings) {
        const SearchOptions options(SearchTags("ogSetGen=1|ogWhereSearch=3|" + settings));
        EXPECT_TRUE(DoSearch(mine, tariff, options, table, [](const QString&) {}));
    }

    // Reduces a document to words with single spaces, so that one expectation serves the Word,
    // HTML and PDF files.
    QString Words(const QString& file) {
        const QString path = target + '/' + file;
        return file.endsWith(".pdf") ? PdfPages(path).join(' ')
                                     : LoadDocument(path).body->toPlainText().simplified();
    }

    VPSRCHRSLT table = VPSRCHRSLT::Open(mine.app).value();
    const QString target = folder.Make("export");
};

TEST_F(FoundSections, TheReferenceFileMatchesTheDocumentsInEachFormat) {
    // Python's own CSV reader judges the file. It skips the byte order mark and handles line ends
    // inside quotes itself; the bar between the fields is what field() splits on below.
    const QString script =
        "import csv\n"
        "for r in csv.DictReader(open('search_export_fileref.csv', encoding='utf-8-sig', newline='')):\n"
        "  print(r['export_filename'], r['section_number'] + ' ' + r['section_title'], len(r), r['filing_id'],"
        "        r['superceded_date'], r['section_status'], sep='|')";
    // The first export asks no question although this file is there, so a hidden file does not
    // count as content, and emptying leaves it alone.
    WriteFile(target + "/.hidden", "stays");
    for (const auto& [format, extension] : {std::pair(DocumentFormat::Word, ".doc"),
                                            {DocumentFormat::Html, ".htm"},
                                            {DocumentFormat::Pdf, ".pdf"}}) {
        SCOPED_TRACE(extension);
        // From the second format on, the folder holds the previous export, and its removal needs
        // consent.
        if (format != DocumentFormat::Word) {
            prompter.WillAnswer(Answer::Yes);
        }
        ASSERT_TRUE(SrchExport(mine, table, target, format));

        const QStringList lines =
            RunTool("/usr/bin/python3", {"-X", "utf8", "-c", script}, target).trimmed().split('\n');
        ASSERT_THAT(lines, SizeIs(3));
        const auto field = [&](int line, int place) { return lines[line].section('|', place, place); };
        // The old version ends on 02/01/2026, the day on which its successor takes effect. The 18
        // is the number of columns.
        EXPECT_EQ(lines[1], QString("srchexp00002") + extension +
                                "|1. Rates, \"firm\" <für> all|18|1|02/01/2026|Superceded");
        EXPECT_EQ(Words(field(0, 0)), "Title page text");
        EXPECT_EQ(Words(field(1, 0)), field(1, 1) + " Text of 1.");
        EXPECT_EQ(Words(field(2, 0)), field(2, 1) + " New rates");
        // Three documents, the reference file and the hidden file make five; anything left from
        // the previous format would add to them.
        EXPECT_THAT(QDir(target).entryList(QDir::Files | QDir::Hidden), SizeIs(5));
        EXPECT_EQ(prompter.Titles().back(), "Search Export Complete");
        // Progress gathers over the three exports, so only the last three texts belong to this
        // one.
        EXPECT_THAT(
            prompter.progress.sliced(prompter.progress.size() - 3),
            ElementsAre("Generating Control Information File", "Finishing Search Export Generation", ""));
    }
}

TEST_F(FoundSections, EachDocumentIsOnThePageOfTheTariffThatWasSearched) {
    ASSERT_TRUE(WriteTariffPage(Database(), tariff, {.nPageHeight = 13, .nPageMarginLeft = 2}));
    const TariffKey current = AddTariff("Current");
    // The current tariff gets a different height, so a page taken from it instead of the searched
    // one would show.
    ASSERT_TRUE(WriteTariffPage(Database(), current, {.nPageHeight = 22}));
    SetTariffData(mine, current);

    ASSERT_TRUE(SrchExport(mine, table, target, DocumentFormat::Word));

    for (const QString& file : QDir(target).entryList({"*.doc"})) {
        SCOPED_TRACE(qPrintable(file));
        const PageSetup page = LoadDocument(target + '/' + file).page;
        EXPECT_EQ(page.height, 13 * kTwipsPerInch);
        EXPECT_EQ(page.left, 2 * kTwipsPerInch);
        // No right margin was set, so the default of one inch applies.
        EXPECT_EQ(page.right, kTwipsPerInch);
    }
}

TEST_F(FoundSections, AnExportWithAFileThatCannotBeWrittenIsNotCalledComplete) {
    // A subfolder does not count as content to delete, so no question comes first. It only blocks
    // the second document.
    QDir(target).mkdir("srchexp00002.doc");

    EXPECT_FALSE(SrchExport(mine, table, target, DocumentFormat::Word));

    EXPECT_THAT(prompter.Titles(), ElementsAre("Search Export Failed"));
    EXPECT_THAT(prompter.LastText(), HasText("srchexp00002.doc"));
}

TEST_F(FoundSections, AFileThatCannotBeRecycledStopsTheExport) {
    WriteFile(target + "/old.doc", "old");
    // Puts the bin below a regular file, where it cannot be created, so recycling fails.
    qputenv("XDG_DATA_HOME", QFile::encodeName(target + "/old.doc/no-folder"));
    const auto restore = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
    prompter.WillAnswer(Answer::Yes);

    EXPECT_FALSE(SrchExport(mine, table, target, DocumentFormat::Word));

    EXPECT_THAT(prompter.Titles(), ElementsAre("Delete existing files", "Existing file not removed"));
    // The old file is alone in the folder: the export stopped before it wrote a document.
    EXPECT_THAT(QDir(target).entryList(QDir::Files), ElementsAre("old.doc"));
}

TEST_F(FoundSections, TheReportKeepsTheResultsOfEachSearchTogether) {
    // The report heads the results with the time of their search, so the clock has to move on for
    // the two searches to differ.
    clock.now = clock.now.addSecs(60);
    // Only the superseded version of section 1. contains "of 1"; the newer text is "New rates".
    // Hence one result.
    Search("chkIncSuperceded|chkSectText|txtSrchText=of 1");

    const QString report = SrchGenerateReport(table, clock.Today()).body->toPlainText().simplified();

    // The tariff's name heads each search, so splitting there gives one piece per search after
    // dropping what comes before the first.
    const QStringList searches = report.split("Northern Pipeline – Gas Tariff").mid(1);
    ASSERT_THAT(searches, SizeIs(2));
    EXPECT_THAT(searches[0],
                testing::AllOf(HasText("Results: 3"), HasText("Rate Change"), Not(HasText("Removed"))));
    EXPECT_THAT(searches[1], testing::AllOf(HasText("02:06:00 PM Results: 1"), HasText("<für>"),
                                            HasText("Search Text: of 1; Section Text; Superceded; How")));
}

}  // namespace
}  // namespace zq
