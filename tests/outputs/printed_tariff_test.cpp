/*
 * Prints tariffs, reads the pages back as text and compares the words and page numbers found
 * there. ExpectTrueContents checks a table of contents against the pages themselves, while the
 * PrintedTariff tests build a small tariff and expect whole pages word for word, with the page
 * number last. The page size comes from the database, so WriteTariffPage has to run before
 * PrintTariff.
 */
#include "outputs/printed_tariff.h"

#include "platform/richtext/formats.h"
#include "support/pdf_text.h"
#include "support/sample_company.h"
#include "support/shared_tariff.h"
#include "tariff/in_force.h"
#include "tariff/system_items.h"
#include "tariff/tariff_options.h"

namespace zq {
namespace {

using testing::ElementsAre;

/// Each heading is followed in the contents by the number of the page on which it is found next.
void ExpectTrueContents(const RichDocument& document, const std::vector<ApprovedRow>& sections) {
    // The spaces round the page break let a heading at the edge of a page still match when it is
    // searched with a space on both sides.
    const QString text = PdfPages(document).join(" \f ");
    qsizetype entry = text.indexOf("Table of Contents");
    // The last section's entry ends the contents, so the search for headings starts from there.
    // Starting earlier would find the entries themselves and not the headings on their pages.
    qsizetype heading = text.indexOf(' ' + HeadingOf(sections.back()) + ' ', entry) + 1;
    for (const ApprovedRow& section : sections) {
        const QString words = ' ' + HeadingOf(section) + ' ';
        entry = text.indexOf(words, entry) + words.size();
        heading = text.indexOf(words, heading + 1);
        ASSERT_GE(heading, 0) << qPrintable(words);
        // The number right after the entry is compared with the page breaks before the heading:
        // two breaks before it mean page 3.
        EXPECT_EQ(text.mid(entry, 8).section(' ', 0, 0).toInt(), text.left(heading).count('\f') + 1)
            << qPrintable(words);
    }
}

using PrintedSample = SampleCompany;

TEST_F(PrintedSample, TheContentsNameThePageOfEveryHeading) {
    const auto sections = BuildTariffData(mine, kBaselinedTariff, {});
    ExpectTrueContents(PrintTariff(mine, kBaselinedTariff, {}, {.lGenToc = true}), sections);

    // Pages of 5 inches make the contents run over several pages, which moves the headings behind
    // it further back.
    ASSERT_TRUE(WriteTariffPage(Database(), kBaselinedTariff, {.nPageHeight = 5}));
    const RichDocument small = PrintTariff(
        mine, kBaselinedTariff, {}, {.sectionData = SectionData{true}, .lPgBrk = true, .lGenToc = true});
    // An effective date on the third page would mean that the sections had already begun there,
    // and the case of a long contents would go untested.
    ASSERT_FALSE(PdfPages(small)[2].contains("Effective Date")) << "The contents fit one page.";
    ExpectTrueContents(small, sections);
}

TEST_F(PrintedSample, AWordProcessorLeavesNoHeadingAtTheFootOfAPage) {
    const QString output = folder.Make("word");
    ASSERT_TRUE(WriteTariffPage(Database(), kBaselinedTariff, {.nPageHeight = 5}));
    SaveDocument(PrintTariff(mine, kBaselinedTariff, {}, {}), output + "/tariff.doc", DocumentFormat::Word);

    RunTool("soffice", {"--headless", "--convert-to", "pdf", "tariff.doc"}, output);

    // Page numbers before a page break are removed. A heading at the foot of a page is then
    // followed directly by the break, not by a space, and the search below misses it.
    const QString text =
        PdfPages(output + "/tariff.pdf").join('\f').replace(QRegularExpression(R"( \d+\f)"), "\f");
    for (const ApprovedRow& section : BuildTariffData(mine, kBaselinedTariff, {})) {
        EXPECT_TRUE(text.contains(HeadingOf(section) + ' ')) << qPrintable(section.sect_num);
    }
}

class PrintedTariff : public SharedTariff {
protected:
    QStringList Pages(const PrintOptions& options) {
        return PdfPages(PrintTariff(mine, tariff, {}, options));
    }
    // Puts in a contents template whose table row has two cells and no heading of its own. It has
    // to be stored before the printing that uses it.
    void DeliverContentsTemplate() {
        ASSERT_TRUE(PutCatchAll(Database(), "CONTENTS BASE", "other",
                                R"({\rtf1\trowd\cellx8000\cellx9000\intbl\cell\cell\row\pard})"));
    }
};

TEST_F(PrintedTariff, APartialPrintHoldsTheTitlePageAndJustTheChosenSections) {
    AddTitlePage("Cover");
    std::set<int> chosen;
    for (int number = 1; number <= 30; ++number) {
        // Sections 21 to 30 are chosen. With a page break for each, these ten and the title page
        // make the 11 pages expected below.
        if (const int id = AddSection(QString("%1.").arg(number)).sect_id; number > 20) {
            chosen.insert(id);
        }
    }

    const QStringList pages = Pages({.lPgBrk = true, .lGenToc = true, .onlySections = chosen});

    ASSERT_EQ(pages.size(), 11);
    // The second page already holds section 21: a partial print has no contents, although lGenToc
    // is set.
    EXPECT_THAT(pages.mid(0, 2), ElementsAre("Cover 1", "21. Section 21. Text of 21. 2"));
    EXPECT_THAT(prompter.progress, ElementsAre("Preparing to Print...", "Finding selected sections...",
                                               "Printing 100% complete", ""));
    // A set that is given but empty chooses no section. It must not be taken for a missing set,
    // which would print the whole tariff.
    EXPECT_THAT(Pages({.onlySections = std::set<int>()}), ElementsAre("Cover 1"));
}

TEST_F(PrintedTariff, WithoutHeadingsTheContentsComeWithCompanyNumbersAndFindATextThatOpensWithATable) {
    DeliverContentsTemplate();
    const ApprovedRow rates = AddSection("1.", "Rates");
    Set(ApprovedRow::kTable, AtRow(rates.recno),
        {{"sect_alt_num", "Sheet A"},
         {"sect_text", QByteArray(R"({\rtf1\trowd\cellx900\intbl Fee\cell\row})")}});

    // The entry shows the company's number, Sheet A, in place of 1., and the page 2 on which the
    // text begins. No heading is printed there to search for, and the text opens with a table
    // cell; the final 1 is the number of the contents page.
    EXPECT_THAT(Pages({.headings = {}, .lGenToc = true}),
                ElementsAre("Table of Contents Sheet A Rates 2 1", "Fee 2"));
}

TEST_F(PrintedTariff, DataLinesNameTheFilingOfEachVersionInForce) {
    AddSections({"1.", "2."});
    Baseline();
    const FilingKey filing = OpenFiling();
    Set(FilingRow::kTable, Of(tariff), {{"ZEMB_docket", "D-1"}});
    Set(FilingRow::kTable, Of(filing), {{"ZEMB_docket", "D-2"}});
    // Only section 2. gets a version from the second filing. Section 1. keeps revision 1 and
    // docket D-1, so the docket must come from the filing of the version and not from the latest
    // one.
    AddVersion("2.", filing, Day("2026-02-01"), "Revised");

    EXPECT_THAT(
        Pages({.sectionData = SectionData{.lSectEffDate = true, .lSectRev = true, .lSectDocket = true}}),
        ElementsAre("Effective Date: 01/01/2026 Revision #: 1 ZEMB Docket: D-1 1. Section 1. Text of 1. "
                    "Effective Date: 02/01/2026 Revision #: 2 ZEMB Docket: D-2 2. Section 2. Revised 1"));
}

TEST_F(PrintedTariff, UntilTheBaselineIsSentItsVersionsNameTheFirstFiling) {
    // Baseline() is not called here, and the docket of the tariff's first filing is printed all
    // the same.
    AddSection("1.");
    Set(FilingRow::kTable, Of(tariff), {{"ZEMB_docket", "D-1"}});

    EXPECT_THAT(Pages({.sectionData = SectionData{.lSectRev = true, .lSectDocket = true}}),
                ElementsAre("Revision #: 1 ZEMB Docket: D-1 1. Section 1. Text of 1. 1"));
}

TEST_F(PrintedTariff, ATariffThatIsNotCurrentHasItsOwnPage) {
    const TariffKey other = AddTariff("Other");
    // The tariff printed is the one passed in, not the current one, and its height of 14 inches is
    // 14 × 1440 = 20160 twips.
    ASSERT_TRUE(WriteTariffPage(Database(), other, {.nPageHeight = 14}));

    EXPECT_EQ(PrintTariff(mine, other, {}, {}).page.height, 14 * kTwipsPerInch);
}

}  // namespace
}  // namespace zq
