#include "support/stand_in.h"

#include "framework/server_link.h"
#include "platform/zip/zip.h"
#include "support/sample_company.h"
#include "tariff/in_force.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

TEST_F(SampleCompany, ItsTariffsAreSoundByTheRulesOfTheProgram) {
    EXPECT_EQ(GetTariffStatus(Database(), kBaselinedTariff), StatusCode::BaselineAccepted);
    EXPECT_EQ(GetTariffStatus(Database(), kUnfiledTariff), StatusCode::NotBaselined);

    const auto inForce = [&](const char* day) { return BuildTariffData(mine, kBaselinedTariff, Day(day)); };
    EXPECT_THAT(inForce("2024-11-01"), SizeIs(inForce("2024-10-31").size()));
    EXPECT_THAT(inForce("2026-03-09"), SizeIs(inForce("2024-10-31").size() + 1));
}

TEST_F(SampleCompany, TheStandInReportsEachDecisionAsLaterThanTheLast) {
    const StandIn server;
    server.Connect(mine.app);
    QDateTime last;
    const auto statuses = [&] {
        EXPECT_TRUE(DoHTTPReq(mine.app, "StatusRev~1201~1~6", folder.Path("reply")));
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

    server.Decide("reject", kPendingFiling, {"4.8"});
    EXPECT_THAT(statuses(), ElementsAre(530, 560, 900, 590));
    server.Decide("conditionally-accept", kPendingFiling);
    EXPECT_THAT(statuses(), ElementsAre(930, 930, 930, 930));
}

}  // namespace
}  // namespace zq
