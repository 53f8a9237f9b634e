/*
 * Tests how a status is turned into a stored number that holds for one tariff, and how statuses
 * and dates become the texts for versions and filings. Today's date is passed in, so the results
 * do not depend on the day of the run.
 */
#include "tariff/statuses.h"

#include <climits>

#include "support/testing.h"
#include "tariff/records.h"

namespace zq {

using enum StatusCode;

TEST(Statuses, DecodeOnlyForTheirOwnTariff) {
    for (const TariffKey tariff : {TariffKey{41, 1}, TariffKey{99'999, 99'999}, TariffKey{0, 0}}) {
        for (const StatusCode status : {NotBaselined, BaselineAccepted, ExtractMarker}) {
            SCOPED_TRACE(testing::Message() << "tariff " << tariff.respondent_id << "/" << tariff.tariff_id
                                            << ", status " << static_cast<int>(status));
            const int stored = GetEncStatus(tariff, status);
            EXPECT_EQ(DecodeStatus(tariff, stored), status);
            // A stored number moved to the next tariff or the next company must not decode there,
            // or a copied status would be taken as genuine.
            EXPECT_EQ(DecodeStatus({tariff.respondent_id, tariff.tariff_id + 1}, stored), Invalid);
            EXPECT_EQ(DecodeStatus({tariff.respondent_id + 1, tariff.tariff_id}, stored), Invalid);
        }
        // Complete and Overtaken can be encoded but are not accepted back as the status of a
        // tariff. The plain numbers include INT_MIN, where careless arithmetic would overflow.
        for (const int bad :
             {GetEncStatus(tariff, Complete), GetEncStatus(tariff, Overtaken), 0, 100, INT_MIN}) {
            EXPECT_EQ(DecodeStatus(tariff, bad), Invalid);
        }
    }
    EXPECT_EQ(GetEncStatus({41, 1}, BaselineAccepted), 534116123) << "stored databases depend on the rule";
}

TEST(Statuses, AnAcceptedVersionIsNamedByItsDates) {
    const QDate today = Day("2026-03-09");
    // The day of effect counts and the day of retirement does not: effective on March 9 is
    // "Effective" that day, retired on March 9 is already "Superceded". A missing effective date
    // does not keep a baseline version from being effective.
    const std::tuple<StatusCode, QDate, QDate, const char*> cases[] = {
        {Accepted, today.addDays(1), {}, "Accepted"},
        {Accepted, today, {}, "Effective"},
        {BaselineAccepted, {}, today.addDays(1), "Effective"},
        {BaselineAccepted, today.addDays(-9), today, "Superceded"},
        {ConditionallyAccepted, today.addDays(-9), today, "Conditionally Effective"},
        {StatusCode{7}, {}, {}, "<unknown>"},
    };
    for (const auto& [status, effective, retired, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SectionTextStatus(status, effective, retired, today), text);
    }
    // Goes through a record, because a null column and an invalid date must stay distinct: null
    // reads as "Not Set", an invalid date as "Effective". A pending version keeps its own text
    // either way.
    const auto storedWith = [&](StatusCode status, const Value& date) {
        return SectionTextStatus(FromRecord<ApprovedRow>({{"sect_status", status}, {"effective_date", date}}),
                                 today);
    };
    EXPECT_EQ(storedWith(Accepted, Value()), "Not Set");
    EXPECT_EQ(storedWith(Accepted, QDate()), "Effective");
    EXPECT_EQ(storedWith(Pending, Value()), "Pending");
    EXPECT_EQ(RevisionTextStatus(ConditionallyAccepted), "Effective Subject to Refun");
    EXPECT_EQ(RevisionTextStatus(Overtaken), "<Unknown Status>");
}

}  // namespace zq
