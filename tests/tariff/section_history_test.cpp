/*
 * Tests which versions a section's history lists and which of them leads on a given day. Both
 * tests baseline the section first, so one approved version is there before others are added.
 */
#include "tariff/section_history.h"

#include "support/shared_tariff.h"

namespace zq {

using SectionHistories = SharedTariff;

TEST_F(SectionHistories, ListOnlyProposalsThatAreStillUndecided) {
    const SectionKey section = AddSection("1.").Section();
    Baseline();
    const ProposedRow proposal = Propose(OpenFiling(), "1.");
    const QDate issued = Day("2026-02-02");
    using enum StatusCode;
    const std::tuple<StatusCode, QDate, bool> cases[] = {
        {Open, {}, true},
        {Pending, {}, true},
        {Suspended, issued, true},
        {Accepted, issued, false},
        {Rejected, {}, false},
        {Withdrawn, {}, false},
        {ConditionallyAccepted, {}, false},
    };
    // The approved version counts as one entry and a listed proposal as the second. Suspended
    // stays listed with an issuance date, while Accepted with the same date does not, so the
    // status decides.
    for (const auto& [status, issuance, listed] : cases) {
        SCOPED_TRACE(testing::Message() << "status " << static_cast<int>(status));
        Set(ProposedRow::kTable, AtRow(proposal.recno),
            {{"sect_status", status}, {"issuance_date", issuance}});
        EXPECT_EQ(SectionHistory(mine, section).size(), listed ? 2 : 1) << static_cast<int>(status);
    }
}

TEST_F(SectionHistories, LeadWithTheVersionInForceOrOutgoing) {
    const SectionKey section = AddSection("1.").Section();
    Baseline();
    AddVersion("1.", OpenFiling(), Day("2026-03-01"));
    Propose(OpenFiling(), "1.");

    const auto history = SectionHistory(mine, section);

    ASSERT_THAT(history, SizeIs(3));
    EXPECT_EQ(history[0].text_status, "Work-in-Progress");
    EXPECT_EQ(history[1].ZEMB_docket, "RP26-1-000");
    // On the day the new version takes effect the outgoing one, with rev_id 0, still leads. The
    // new one, from filing 2, takes over the day after.
    EXPECT_EQ(LeadingVersion(history, Day("2026-03-01")).rev_id, 0);
    EXPECT_EQ(LeadingVersion(history, Day("2026-03-02")).rev_id, 2);
}

}  // namespace zq
