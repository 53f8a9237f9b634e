/*
 * Checks the filing status report and the listing of filing rules by turning them into plain text
 * or PDF pages and looking for phrases and their order. The tests build sections and filings
 * through the shared fixture, then write statuses straight into the tables, so that any mix of
 * filing and section status can be set up without the steps that would lead to it.
 */
#include "outputs/filing_reports.h"

#include "support/pdf_text.h"
#include "support/shared_tariff.h"

namespace zq {
namespace {

using testing::ElementsAre;

class FilingReports : public SharedTariff {
protected:
    // The two lists filter separately, the first by the filing's status and the second by the
    // status of its sections.
    QString Status(const std::vector<StatusCode>& filings, const std::vector<StatusCode>& sections) {
        return PlainText(*ReportFilingStatus(mine, tariff, filings, sections).body);
    }

    // Passed where a test wants no restriction. A status left out of this list would hide its
    // filings or sections from those tests.
    const std::vector<StatusCode> all{StatusCode::NotBaselined,
                                      StatusCode::BaselinePending,
                                      StatusCode::BaselineRejected,
                                      StatusCode::BaselineAccepted,
                                      StatusCode::BaselineWithdrawn,
                                      StatusCode::Open,
                                      StatusCode::Pending,
                                      StatusCode::Accepted,
                                      StatusCode::Rejected,
                                      StatusCode::Withdrawn,
                                      StatusCode::Complete,
                                      StatusCode::Suspended,
                                      StatusCode::ConditionallyAccepted,
                                      StatusCode::Overtaken,
                                      StatusCode::ProForma};
};

TEST_F(FilingReports, StatusReportHoldsTheChosenFilingsThatHaveAChosenSection) {
    // The markup and the double braces must come out as typed, not be taken for formatting or a
    // placeholder.
    AddSection("1.", "Rates <b> & {{Fees}}");
    Baseline();
    Propose(OpenFiling(kNormalType, "Still open"), "1.");
    OpenFiling(kNormalType, "Without sections");
    const FilingKey rejected = OpenFiling(kNormalType, "Turned down");
    Propose(rejected, "1.");
    // The filing and its section get different statuses, so each filter can be seen to work on its
    // own field.
    Set(FilingRow::kTable, Of(rejected), {{"revision_status", StatusCode::Rejected}});
    Set(ProposedRow::kTable, Of(rejected), {{"sect_status", StatusCode::Overtaken}});

    const QString everything = Status(all, all);
    EXPECT_TRUE(everything.contains("Still open") && everything.contains("Turned down"));
    EXPECT_TRUE(everything.contains("Rates <b> & {{Fees}}"));
    EXPECT_FALSE(everything.contains("Without sections"));
    EXPECT_FALSE(Status({StatusCode::Open}, all).contains("Turned down"));
    EXPECT_FALSE(Status(all, {StatusCode::Overtaken}).contains("Still open"));
    // An empty list chooses nothing; it does not mean "no restriction".
    EXPECT_TRUE(Status({}, all).contains("No filing has the chosen statuses."));
}

TEST_F(FilingReports, EachSectionShowsItsOwnStatusAndTheFilingItsOwn) {
    using enum StatusCode;
    // Sections 3. and 4. share the status Accepted and differ only in date: the first has come
    // into effect and the second has not, so the fixture's current day must lie between the two
    // dates.
    const struct {
        const char* number;
        StatusCode status;
        QDate effective;
        const char* text;
    } sections[] = {{"1.", Rejected, {}, "Rejected"},
                    {"2.", Withdrawn, {}, "Withdrawn"},
                    {"3.", Accepted, Day("2026-01-01"), "Effective"},
                    {"4.", Accepted, Day("2027-01-01"), "Accepted"},
                    {"5.", Overtaken, {}, "OBE"}};
    for (const auto& section : sections) {
        AddSection(section.number);
    }
    Baseline();
    const FilingKey filing = OpenFiling(kNormalType, "Decided");
    // None of the sections has the status Complete, so finding it in the report proves that the
    // filing's own status is shown.
    Set(FilingRow::kTable, Of(filing), {{"revision_status", Complete}});
    for (const auto& [number, status, effective, text] : sections) {
        Set(ProposedRow::kTable, AtRow(Propose(filing, number, effective).recno), {{"sect_status", status}});
    }

    const QString report = Status(all, all);
    // In the plain text each table cell is a line of its own, so a cell's neighbours are found by
    // counting lines.
    const QStringList cells = report.split('\n');

    EXPECT_THAT(report.simplified(), HasText("Status: Complete"));
    for (const auto& [number, status, effective, text] : sections) {
        SCOPED_TRACE(number);
        // The match is on the whole line, so a number inside a longer text is not mistaken for the
        // cell. The status stands two cells further on.
        const qsizetype row = cells.indexOf(number);
        ASSERT_GE(row, 0);
        EXPECT_EQ(cells.at(row + 2), text);
    }
}

TEST_F(FilingReports, EveryPageHasTheColumnHeadingsAndItsNumber) {
    const FilingKey filing = OpenFiling();
    // Sixty sections are enough to run over one page but not over two; a change in row height or
    // margins can upset the count below.
    for (int number = 1; number <= 60; ++number) {
        Propose(filing, AddSection(QString("%1.").arg(number)).sect_num);
    }

    const QStringList pages = PdfPages(ReportFilingStatus(mine, tariff, all, all));

    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains("Effective") && pages[1].contains("Page 2 of 2")) << qPrintable(pages[1]);
    // Sections sort by number: as plain text, "10." would come before "9.".
    EXPECT_LT(pages[0].indexOf("Section 9."), pages[0].indexOf("Section 10."));
}

TEST_F(FilingReports, RulesListingKeepsATypeWithoutAttachmentsAndNeedsAtLeastOneType) {
    // The high sortseq puts this type last, so its title must follow the last attachment of the
    // types before it.
    Add(FilingTypeRow{.sub_id = 99, .sub_title = "Bare Notice", .sortseq = 999});
    const QString listing = PlainText(*FilingRulesListing(mine).value().body);
    EXPECT_LT(listing.indexOf("Transmittal Letter"), listing.indexOf("Marked Tariff"));
    EXPECT_GT(listing.indexOf("Bare Notice"), listing.lastIndexOf("Marked Tariff"));

    // The empty condition deletes all filing types, after which the listing gives no value and
    // tells the user so.
    ASSERT_TRUE(Database().Transact([&] { Database().Delete(FilingTypeRow::kTable, {}); }));
    EXPECT_FALSE(FilingRulesListing(mine));
    EXPECT_THAT(prompter.Titles(), ElementsAre("No filing rules found"));
}

}  // namespace
}  // namespace zq
