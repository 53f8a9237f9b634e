/*
 * Tests the making of a tariff's web set: one numbered HTML page for each section in force, a
 * contents page linking them, and a text file listing them. The fixture generates the set into a
 * temporary folder and hands back the folder's file names, which the tests use to check links,
 * escaping and exact bytes. Exactness is tested in two ways, against a recorded set and against
 * pages rebuilt here as whole documents from random content. The remaining tests check that a
 * failure leaves the old set untouched and that a save made during generation does not show in it.
 */
#include "outputs/naesb.h"

#include <QBuffer>
#include <QImage>
#include <QUrl>

#include <array>
#include <random>

#include "framework/date_text.h"
#include "platform/os/files.h"
#include "platform/richtext/document_builder.h"
#include "platform/richtext/html.h"
#include "support/project_paths.h"
#include "support/shared_tariff.h"

namespace zq {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

class NaesbOutput : public SharedTariff {
protected:
    // Gives what the folder holds afterwards, including files that were there before. The names
    // come sorted, and digits sort before the underscore, so the pages come first, in order, and
    // the contents page and the file list are the last two.
    QStringList Generate(Numbering numbering = Numbering::System) {
        NAESBCreate(mine, tariff, clock.Today(), output, numbering);
        return QDir(output).entryList(QDir::Files);
    }

    /// The files that a browser would open from a page.
    QStringList LinksOf(const QString& page) {
        // Links are resolved against the page's own address, as a browser does it. A "#" or "%" in
        // a file name that was not percent-encoded would be read as a fragment or an escape, and
        // the result would miss the file.
        const QUrl base = QUrl::fromLocalFile(output + '/' + page);
        QStringList targets;
        for (const auto& link : QRegularExpression(R"re(href="([^"]*)")re").globalMatch(Content(page))) {
            targets << QDir(output).relativeFilePath(base.resolved(QUrl(link.captured(1))).toLocalFile());
        }
        return targets;
    }

    QString Content(const QString& file) { return ReadFile(output + '/' + file); }

    /// Texts holding what a page can carry: styles, both kinds of list, a table and a picture.
    void AddRichSections() {
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        QBuffer png;
        ASSERT_TRUE(png.open(QIODevice::WriteOnly) && red.save(&png, "png"));
        // The numbered list in the second text starts at 7, so a writer that restarts at 1 would
        // show: A is 7., B and C are 7(a) and 7(b), D is 8.
        const QByteArray texts[] = {
            R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1 Courier New;}}{\colortbl;\red200\green0\blue0;})"
            R"(\f0\fs24 Plain, {\b bold}, {\i italic}, {\ul under}, {\cf1 red}, {\f1\fs16 small mono}\par)"
            R"(\qc Centred\par\qr Right\par\pard\li720 Indented caf\'e9 \u8212? & <tags>\par})",
            R"({\rtf1\ansi{\*\listtable{\list{\listlevel\levelnfc0\levelstartat7{\leveltext\'02\'00.;}})"
            R"({\listlevel\levelnfc4\levelstartat1{\leveltext\'04\'00(\'01);}}\listid5}})"
            R"({\*\listoverridetable{\listoverride\listid5\ls1}}\ls1 A\par\ilvl1 B\par C\par\ilvl0 D\par\pard)"
            R"({\listtext\u61623?\tab}Gas\par{\listtext\u61623?\tab}Oil\par\pard After\par})",
            R"({\rtf1\ansi Bullets only:\par{\listtext\u61623?\tab}\li720\fi-360 Firm\par)"
            R"({\listtext\u61623?\tab}Interruptible\par\pard\trowd\cellx2000\cellx6000\intbl{\b Service}\cell)"
            R"( Rate\cell\row\trowd\cellx2000\cellx6000\intbl Firm\cell 4.25\cell\row\pard Below )"
            R"({\pict\pngblip\picwgoal300\pichgoal300 )" +
                png.data().toHex() + R"(} the table\par})",
        };
        AddTitlePage();
        for (int row = 0; const QByteArray& text : texts) {
            const QString number = QString("%1.").arg(++row);
            // The RTF is written straight into the approved row, so the generator meets exactly
            // these bytes.
            Set(ApprovedRow::kTable, AtRow(AddSection(number).recno), {{"sect_text", text}});
        }
    }

    const QString output = folder.Make("web");
};

TEST_F(NaesbOutput, EveryLinkLeadsToItsPageWhateverTheTitleHolds) {
    tariff = AddTariff("Gas & Oil: #1 5%/é! and more");
    AddTitlePage();
    AddSection("10.", "Last");
    AddSection("2.", "<Rates> \"§\"");
    // The expected names begin with what is left of the title's first 20 characters once the
    // colon, the slash and the exclamation mark are gone. "#", "%", "&" and "é" stay, which is
    // what makes the links worth testing.
    const auto file = [](const char* end) { return QString("Gas & Oil #1 5%é ") + end; };
    const QString contents = file("_contents.htm");
    // The title page takes number 1. Section 2. comes before 10. although it was added later, so
    // it is number 2.
    const QStringList pages{file("000001.htm"), file("000002.htm"), file("000003.htm")};

    ASSERT_THAT(Generate(), ElementsAre(pages[0], pages[1], pages[2], contents, file("_fileref.txt")));

    // The first page is linked twice: by "Next" at the top and by its entry in the list.
    EXPECT_THAT(LinksOf(contents), ElementsAre(pages[0], pages[0], pages[1], pages[2]));
    EXPECT_THAT(LinksOf(pages[0]), ElementsAre(contents, pages[1]));
    EXPECT_THAT(LinksOf(pages[1]), ElementsAre(contents, pages[0], pages[2]));
    EXPECT_THAT(LinksOf(pages[2]), ElementsAre(contents, pages[1]));
    EXPECT_TRUE(Content(pages[1]).contains(R"(charset="utf-8")"));
    EXPECT_TRUE(Content(pages[1]).contains(">2. &lt;Rates&gt; &quot;§&quot;</span>"));
    EXPECT_EQ(Content(file("_fileref.txt")).split("\r\n").value(2),
              '"' + pages[1] + R"(","2.","<Rates> ""§""","")");
    EXPECT_THAT(prompter.Titles(), ElementsAre("NAESB Generation Complete"));
}

// Browsers and the sites that publish the set read these pages as they are: the making of a page may change,
// its bytes may not.
TEST_F(NaesbOutput, EveryFileStaysByteForByteWhatItWas) {
    AddRichSections();
    const QDir expected(SourcePath("tests/outputs/naesb_set"));

    const QStringList files = Generate();

    // The names are compared too, because the loop below visits the generated files alone and
    // would not notice one that is missing.
    EXPECT_EQ(files, expected.entryList(QDir::Files));
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(ReadFile(output + '/' + file), ReadFile(expected.filePath(file)));
    }
}

// Pages are written from parts where they can be: every page must be, byte for byte, what a page made whole
// in one document is, whatever its heading and its text hold.
TEST_F(NaesbOutput, EveryPageIsWhatItsWholeDocumentWrites) {
    // Each run tests other content. The seed is shown with a failure, and putting it here in place
    // of the random one repeats that run.
    const auto seed = std::random_device()();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::minstd_rand random(seed);
    // Returns a copy, so it may be given a temporary array. Taking the remainder instead of a
    // library distribution keeps the choices for one seed the same with any standard library.
    const auto any = [&](const auto& choices) { return choices[random() % std::size(choices)]; };
    // Each piece ends its own paragraph or table, so any of them can follow any other. They rely
    // on font 1, colour 1 and list 1, which the opening of each RTF text below must define.
    const char* const pieces[] = {
        R"(\pard\qj\sa120{\b Terms.} Rates & <charges> "apply"\par )",
        R"(\par )",
        R"(\trowd\clbrdrb\brdrs\cellx4000\cellx7000\pard\intbl Zone 1\cell $1.25\cell\row\pard )",
        R"({\listtext\u61623?\tab}\li720\fi-360 Firm\par\pard )",
        R"(\ls1 First\par\ilvl1 Second\par\pard )",
        R"({\cf1 red} {\f1\fs16 mono} caf\'e9 \u8212?\par )",
        R"(\qc Centred\par\pard )",
        R"(Before\page After\par )",
        R"(Tabs\tab and\line lines\par )",
        R"(\li720\fi-360 Hanging\par\pard )",
        R"(\page After a break\par )",
        R"(\pagebb\sb240\keepn Kept\par\pard )",
        R"({\field{\*\fldinst HYPERLINK "http://example.com/a?b&c"}{\fldrslt link}} here\par )",
        R"(\pard\plain\fs40 Big\par )",
        R"({\pict\pngblip\picwgoal300\pichgoal300 89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c49444154789c63f8cfc0000003010100c9fe92ef0000000049454e44ae426082} beside\par )",
    };
    // Titles that Qt writes as they stand, and those it breaks into lines or paragraphs or that hold what the
    // pages' making uses.
    const QStringList plainTitles = {"Rates",        "A & B <c> \"d\" 'e'", "  spaced   out ",
                                     "café — ü 🚀",   "nbsp\u00a0x",         "",
                                     "Rates > 5 MW", "padding-top:2; > x"};
    const QStringList titles =
        plainTitles + QStringList{"Tab\tin", "line\u2028break", "two\nlines", "mark\uFDE2"};
    // What one page is expected to hold. The entries stand in the order of the generated files, so
    // entry n is compared with file n.
    struct Page {
        QString heading;  ///< None for the title page.
        // Whether the heading is a paragraph of its own. With a blank title it is not, and the
        // section's text goes on in the same paragraph.
        bool alone = true;
        int depth = 0;  ///< Below the top level of the outline.
        QDate effective;
        QByteArray text;
    };
    // The awkward section titles go with the first tariff alone. The last two tariff titles carry
    // oddities of their own, which are thus tried with the plain section titles.
    const std::pair<QString, QStringList> tariffs[] = {
        {"Gas & Oil <\"1\">", titles},
        {"Plain Gas", plainTitles},
        {"Mark \uFDE1 in the title", plainTitles},
        {"Gas padding-top:1; font-family:'Arial';", plainTitles}};
    for (const auto& [tariffTitle, pool] : tariffs) {
        SCOPED_TRACE(tariffTitle.toStdString());
        tariff = AddTariff(tariffTitle);
        const Numbering numbering = random() % 2 == 0 ? Numbering::System : Numbering::Company;
        std::vector<Page> pages;
        if (random() % 2 == 0) {
            AddTitlePage();
            pages.push_back({.text = Rtf("Title page text")});
        }
        // Numbers of one digit each sort as their text does.
        QStringList numbers;
        // Makes 36 numbers, already in the order in which the pages must come: 1., 1.1., 1.1.1.,
        // 1.2., 2. and so on.
        for (int top = 1; top <= 9; ++top) {
            numbers << QString("%1.").arg(top) << QString("%1.1.").arg(top) << QString("%1.1.1.").arg(top)
                    << QString("%1.2.").arg(top);
        }
        // Now and then as few as one section, and a company's numbers that may be missing or padded.
        if (random() % 4 == 0) {
            // Keeps between 1 and 36 numbers. At least one must remain, since the contents page is
            // expected to link to a first page.
            numbers = numbers.first(1 + static_cast<qsizetype>(random() % numbers.size()));
        }
        for (const QString& number : numbers) {
            Page& page = pages.emplace_back();
            const QString title = any(pool);
            const QString companyNumber = any(std::array<QString, 3>{"", "  A-" + number, "x>" + number});
            page.alone = !title.trimmed().isEmpty();
            // One less than the number of dots: "1." gives 0 and "1.1.1." gives 2.
            page.depth = static_cast<int>(number.count('.')) - 1;
            // The space stays even when a part is missing: with no company number, "Rates" becomes
            // " Rates", and with no title either the heading is a single space. It is thus not
            // empty, and an empty heading marks the title page.
            page.heading =
                (numbering == Numbering::System ? number : companyNumber.trimmed()) + ' ' + title.trimmed();
            // Either no date or one from today back to 899 days ago, so no section is left out for
            // taking effect later.
            page.effective =
                random() % 2 == 0 ? QDate() : clock.Today().addDays(-static_cast<int>(random() % 900));
            page.text =
                R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1 Courier New;}}{\colortbl;\red200\green0\blue0;})"
                R"({\*\listtable{\list{\listlevel\levelnfc0\levelstartat7{\leveltext\'02\'00.;}})"
                R"({\listlevel\levelnfc4\levelstartat1{\leveltext\'04\'00(\'01);}}\listid5}})"
                R"({\*\listoverridetable{\listoverride\listid5\ls1}})";
            // Takes up to four pieces; with none, the section has an RTF text without content.
            for (int piece = static_cast<int>(random() % 5); piece > 0; --piece) {
                page.text += any(pieces);
            }
            page.text += '}';
            // Stored texts are also web pages and plain text.
            if (const auto other = random() % 8; other == 0) {
                page.text = R"(<html><body><p style="margin-left:10.8pt">Web &amp; <b>bold</b></p>)"
                            R"(<ol><li>one</li><li>two</li></ol></body></html>)";
            } else if (other == 1) {
                page.text = "Plain text\nwith two lines";
            }
            const RecNo row = AddSection(number).recno;
            // Title and company number are stored untrimmed, so the generator has to do the
            // trimming that the expected heading already has.
            Set(ApprovedRow::kTable, AtRow(row),
                {{"sect_title", title},
                 {"sect_alt_num", companyNumber},
                 {"sect_text", page.text},
                 {"effective_date", page.effective}});
        }

        const QStringList files = Generate(numbering);

        // Stops here if the count is wrong, since the code below indexes the names by page.
        ASSERT_EQ(files.size(), pages.size() + 2);
        const QString contents = files[files.size() - 2];
        const auto link = [](DocumentBuilder& builder, const QString& label, const QString& file) {
            builder.AddLink(label, QUrl::toPercentEncoding(file), {.size = 8});
        };
        for (size_t row = 0; row < pages.size(); ++row) {
            SCOPED_TRACE(files[row].toStdString());
            const Page& page = pages[row];
            const auto whole = NewText();
            whole->setMetaInformation(
                QTextDocument::DocumentTitle,
                tariffTitle + ": " + (page.heading.isEmpty() ? "Title Page" : page.heading));
            {
                // The steps below follow the order of a page: company and tariff, links, date,
                // heading, text. The builder's block ends before the document is written out for
                // comparison.
                DocumentBuilder builder(*whole);
                builder.TxLoadFmtStr(QString(kCompanyName) + '\n' + tariffTitle + "\n\n",
                                     {.size = 8, .italic = true});
                link(builder, "Contents", contents);
                // The first page has no "Previous" and the last no "Next"; with a single page both
                // are left out.
                if (row > 0) {
                    builder.TxLoadFmtStr(" / ", {.size = 8});
                    link(builder, "Previous", files[row - 1]);
                }
                if (row + 1 < pages.size()) {
                    builder.TxLoadFmtStr(" / ", {.size = 8});
                    link(builder, "Next", files[row + 1]);
                }
                builder.TxLoadFmtStr("\n\n\nEffective: " + DateTextOrBlanks(page.effective) + '\n',
                                     {.size = 8});
                if (!page.heading.isEmpty()) {
                    builder.TxLoadFmtStr(
                        page.heading + (page.alone ? "\n" : ""),
                        {.size = 8, .bold = true, .spaceBefore = 4, .keepWithNext = page.alone});
                }
                builder.TxAddTxData(page.text);
            }
            EXPECT_EQ(ReadFile(output + '/' + files[row]), WriteHtml(*whole)) << page.text.toStdString();
        }
        const auto whole = NewText();
        whole->setMetaInformation(QTextDocument::DocumentTitle, tariffTitle + ": Table of Contents");
        {
            DocumentBuilder builder(*whole);
            builder.TxLoadFmtStr(QString(kCompanyName) + '\n' + tariffTitle + "\n\n",
                                 {.size = 8, .italic = true});
            link(builder, "Next", files[0]);
            builder.TxLoadFmtStr("\nTable of Contents\n\n",
                                 {.size = 8, .bold = true, .alignment = Qt::AlignHCenter});
            for (size_t row = 0; row < pages.size(); ++row) {
                const QString label = pages[row].heading.isEmpty() ? "Title Page" : pages[row].heading;
                const int depth = pages[row].depth;
                // Entries below the top level are indented by 16 for each level, so "1.1.1." gets
                // 32. Top-level entries are bold with a space before of 6, which the 4 added below
                // makes 10.
                TextStyle style =
                    depth > 0 ? TextStyle{.indent = 16.0 * depth} : TextStyle{.bold = true, .spaceBefore = 6};
                style.size = 8;
                style.spaceBefore += 4;
                builder.AddLink(label, QUrl::toPercentEncoding(files[row]), style);
                builder.TxLoadFmtStr("\n", {.size = 8});
            }
        }
        EXPECT_EQ(ReadFile(output + '/' + contents), WriteHtml(*whole));
        // Empties the folder for the next tariff. Its file names differ, so the old files would
        // stay beside the new ones and spoil the count of names.
        ASSERT_TRUE(QDir(output).removeRecursively() && QDir().mkpath(output));
    }
}

// The pages are made side by side: a page that fails among many must still stop the set whole, naming it.
TEST_F(NaesbOutput, ADamagedTextAmongManyLeavesTheOldSetAndIsNamed) {
    QStringList numbers;
    for (int number = 1; number <= 60; ++number) {
        numbers << QString("%1.").arg(number);
    }
    AddSections(numbers);
    const QStringList old = Generate();
    // There is no title page here, so index 44 is the page of section 45., the one about to be
    // damaged.
    const QByteArray oldPage = ReadFile(output + '/' + old[44]);
    Set(ApprovedRow::kTable, Where("sect_num = '45.'"), {{"sect_text", QByteArray(R"({\rtf1 cut {sho)")}});
    // This change is sound, yet it must not reach the folder, because the set is replaced as a
    // whole or not at all.
    Set(ApprovedRow::kTable, Where("sect_num = '2.'"), {{"sect_text", Rtf("Changed")}});

    EXPECT_THAT([&] { Generate(); },
                ThrowsMessage<Error>(HasSubstr("The text of section 45. cannot be read")));

    // The same list of names also shows that no half-made or temporary file was left in the
    // folder.
    EXPECT_EQ(QDir(output).entryList(QDir::Files), old);
    EXPECT_EQ(ReadFile(output + '/' + old[44]), oldPage);
    EXPECT_FALSE(Content(old[1]).contains("Changed"));
}

// The headings are read before the texts: a colleague's save between the two must not put one state's heading
// over another's text, nor take away a text that the contents page lists.
TEST_F(NaesbOutput, AColleaguesSaveWhileTheSetIsReadChangesNoneOfIt) {
    AddSections({"1.", "2."});
    const RecNo second = Version("2.").recno;
    // The progress message serves as the hook: the colleague's save runs inside the generator's
    // own call, at the moment it reports that it is generating.
    prompter.progressing = [&](const QString& text) {
        if (text.startsWith("Generating NAESB files")) {
            // The save goes through the colleague's own database object, and its result is
            // ignored: whether it succeeds or is held off, the set must show both sections as they
            // were at the start.
            Container& theirs = colleague.Database();
            (void)theirs.Transact([&] {
                theirs.Update(ApprovedRow::kTable, Where("sect_num = '1.'"), {{"sect_text", Rtf("Changed")}});
                theirs.Delete(ApprovedRow::kTable, AtRow(second));
            });
        }
    };

    ASSERT_THAT(Generate(), ElementsAre("Gas Tariff000001.htm", "Gas Tariff000002.htm",
                                        "Gas Tariff_contents.htm", "Gas Tariff_fileref.txt"));

    EXPECT_TRUE(Content("Gas Tariff000001.htm").contains("Text of 1."));
    EXPECT_TRUE(Content("Gas Tariff000002.htm").contains("Text of 2."));
}

// The folder is read once for the whole set: what it says of each name must still decide what is replaced.
TEST_F(NaesbOutput, APageTakesThePlaceOfItsFileInAnyCaseButNeverOfAFolder) {
    AddSections({"1.", "2."});
    WriteFile(output + "/gas tariff000001.htm", "old page");
    // The existing file keeps its lower-case spelling and gets the new content. On a file system
    // that respects case, a second file beside it would show up in this list.
    ASSERT_THAT(Generate(), ElementsAre("gas tariff000001.htm", "Gas Tariff000002.htm",
                                        "Gas Tariff_contents.htm", "Gas Tariff_fileref.txt"));
    EXPECT_TRUE(Content("gas tariff000001.htm").contains("Effective: "));

    ASSERT_TRUE(QFile::remove(output + "/Gas Tariff000002.htm"));
    // A folder now holds the name of the second page, and something inside it, so a loss of its
    // contents would be noticed.
    ASSERT_TRUE(QDir(output).mkpath("Gas Tariff000002.htm/kept"));
    const QByteArray page = ReadFile(output + "/gas tariff000001.htm");
    Set(ApprovedRow::kTable, Where("sect_num = '1.'"), {{"sect_text", Rtf("Changed")}});

    EXPECT_THAT([&] { Generate(); }, ThrowsMessage<Error>(HasSubstr("Gas Tariff000002.htm")));

    EXPECT_TRUE(QFileInfo(output + "/Gas Tariff000002.htm/kept").isDir());
    // The first page could have been written, and its section has changed, but the obstacle at the
    // second must stop the whole set.
    EXPECT_EQ(ReadFile(output + "/gas tariff000001.htm"), page);
}

TEST_F(NaesbOutput, ATariffWithNothingInForceGivesAContentsPageAndAnEmptyList) {
    AddSection("1.");
    // The baseline takes effect tomorrow, so the section exists but is not in force on the day the
    // set is made for.
    Baseline(clock.Today().addDays(1));

    EXPECT_THAT(Generate(), ElementsAre("Gas Tariff_contents.htm", "Gas Tariff_fileref.txt"));
    // With no pages there is nothing to list, and the "Next" link is left out as well.
    EXPECT_THAT(LinksOf("Gas Tariff_contents.htm"), ElementsAre());
    // The file list still has its line of column names, ended by CR LF.
    EXPECT_EQ(Content("Gas Tariff_fileref.txt"),
              "section_filename,section_number,section_title,company_section_number\r\n");
}

}  // namespace
}  // namespace zq
