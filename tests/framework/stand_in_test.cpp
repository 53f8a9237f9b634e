/*
 * Checks that the sample data and the StandIn server follow the same rules as the program. The
 * sample tariffs are checked first by themselves, then the answers to status requests, then whole
 * filings that are sent, accepted and fetched back. StandIn must be connected to `app` before any
 * exchange. The last test compares the program's database with the server's register, so a
 * difference in how either applies an accepted filing shows up.
 */
#include "support/stand_in.h"

#include "filing/proposals.h"
#include "filing/status_check.h"
#include "filing/submission.h"
#include "framework/date_text.h"
#include "framework/server_link.h"
#include "platform/richtext/formats.h"
#include "platform/zip/zip.h"
#include "support/sample_company.h"
#include "tariff/filing_records.h"
#include "tariff/filing_types.h"
#include "tariff/in_force.h"
#include "tariff/lookups.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

TEST_F(SampleCompany, ItsTariffsAreSoundByTheRulesOfTheProgram) {
    EXPECT_EQ(GetTariffStatus(Database(), kBaselinedTariff), StatusCode::BaselineAccepted);
    EXPECT_EQ(GetTariffStatus(Database(), kUnfiledTariff), StatusCode::NotBaselined);

    const auto inForce = [&](const char* day) { return BuildTariffData(mine, kBaselinedTariff, Day(day)); };
    // Sizes are compared with each other, not with fixed numbers, so the sample may gain sections
    // without breaking this. Nothing is added on November 1, and one entry has been added by the
    // later day.
    EXPECT_THAT(inForce("2024-11-01"), SizeIs(inForce("2024-10-31").size()));
    EXPECT_THAT(inForce("2026-03-09"), SizeIs(inForce("2024-10-31").size() + 1));

    for (const auto& version : Database().Select<WithText<ApprovedRow>>()) {
        // The plain text is stored beside the formatted document and must be exactly what that
        // document yields.
        EXPECT_EQ(PlainText(*ReadDocument(version.sect_text).body), version.sect_plain);
    }
}

TEST_F(SampleCompany, TheStandInReportsEachDecisionAsLaterThanTheLast) {
    const StandIn server;
    server.Connect(mine.app);
    // Starts invalid, which Qt orders before every valid time, so the first answer passes the
    // comparison.
    QDateTime last;
    // Returns the filing's code followed by those of its sections. Each call also moves `last` on,
    // so call it once for each decision.
    const auto statuses = [&] {
        EXPECT_TRUE(DoHTTPReq(mine.app, "StatusRev~1201~1~6", folder.Path("reply"), kLargestAnswer));
        // The reply is a zip archive, whose first file is the container to read.
        Container reply = Container::OpenPackage(Unzip(folder.Path("reply"), folder.Path()).first(), clock);
        const FilingRow filing = reply.First<FilingRow>({}, "ZQMSG_REV").value();
        EXPECT_GT(filing.ZEMB_response_date, last);
        last = filing.ZEMB_response_date;
        std::vector<int> codes{static_cast<int>(filing.revision_status)};
        for (const ProposedRow& section : reply.Select<ProposedRow>({}, "ZQMSG_REVSECT")) {
            codes.push_back(static_cast<int>(section.sect_status));
        }
        return codes;
    };

    // The first number is the filing's and the other three are its sections'. Naming one section
    // gives it a code that the others do not get, while the decision below names none and gives
    // all four the same.
    server.Decide("reject", kPendingFiling, {"4.8"});
    EXPECT_THAT(statuses(), ElementsAre(530, 560, 900, 590));
    server.Decide("conditionally-accept", kPendingFiling);
    EXPECT_THAT(statuses(), ElementsAre(930, 930, 930, 930));
}

/// The dated versions of a tariff, in no particular order.
QStringList History(Container& database, TariffKey tariff) {
    QStringList versions;
    for (const ApprovedRow& version : database.Select<ApprovedRow>(Of(tariff))) {
        // Joined into one string, a version can be compared across two databases by its number,
        // place and dates alone.
        versions << QStringList{version.sect_num, version.tree_str, DateText(version.effective_date),
                                DateText(version.retired_date)}
                        .join(' ');
    }
    return versions;
}

TEST_F(SampleCompany, TheStandInAndTheProgramAgreeOnWhatAcceptedFilingsDo) {
    const StandIn server({"--accept"});
    server.Connect(mine.app);
    const auto sendAndAsk = [&](FilingKey filing) {
        // The length is given because the data starts with a zero byte, which would otherwise end
        // it.
        Set(AttachmentRow::kTable, Of(filing), {{"inc_rawdata", QByteArray("\0\xff", 2)}, {"priv_cat", "P"}});
        // The answer must be waiting before the submission asks its question.
        prompter.WillAnswer(Answer::Ok);
        EXPECT_TRUE(SubmitFiling(mine, filing)) << qPrintable(prompter.LastText());
        EXPECT_TRUE(CheckFilingStatus(mine, filing));
    };
    const auto version = [&](const char* number) {
        return Database().First<ApprovedRow>(Of(kBaselinedTariff).And("sect_num = ?", number)).value();
    };

    sendAndAsk({kUnfiledTariff, 1});
    // An earlier filing serves as the pattern for the new one. Its response date is cleared
    // because that answer belongs to the old filing.
    FilingRow filing = FindFiling(Database(), {kBaselinedTariff, 3}).value();
    filing.ZEMB_response_date = {};
    ASSERT_TRUE(CreateNewRevision(Database(), kBaselinedTariff, filing));
    ASSERT_TRUE(ChangeSubType(Database(), filing.Filing(), filing.submission_type));
    // One section is revised and another cancelled, so the histories cover a replaced version as
    // well as one that just ends.
    ASSERT_TRUE(RevSectRevise(mine, filing.Filing(), "A", version("2.1.")));
    ASSERT_TRUE(RevSectCancel(mine, filing.Filing(), "A", version("4.7.")));
    // Dates all the proposed sections at once, and must come before the filing is sent.
    Set(ProposedRow::kTable, Of(filing.Filing()), {{"effective_date", Day("2026-05-01")}});
    sendAndAsk(filing.Filing());

    // Opened after both filings were accepted, so that it holds their results.
    Container atZemb = server.Register(clock);
    EXPECT_EQ(GetTariffStatus(Database(), kUnfiledTariff), StatusCode::BaselineAccepted);
    EXPECT_EQ(GetTariffStatus(atZemb, kUnfiledTariff), StatusCode::BaselineAccepted);
    EXPECT_THAT(History(atZemb, kBaselinedTariff),
                testing::UnorderedElementsAreArray(History(Database(), kBaselinedTariff)));
    EXPECT_THAT(server.Run({"list"}), Not(HasText("not yet fetched")));
}

}  // namespace
}  // namespace zq
