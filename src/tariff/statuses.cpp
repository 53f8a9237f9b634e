/*
 * Translates status codes into display texts and into the numbers kept in the database. A stored
 * number is the code plus an offset computed from the tariff's two ids, so it can be decoded only
 * with the same key. Texts come from one table with separate wording for filings and sections;
 * where the section wording is null, SectionTextStatus decides by the dates.
 */
#include "tariff/statuses.h"

#include <algorithm>

#include "framework/prompter.h"

namespace zq {
namespace {

using enum StatusCode;

struct StatusTexts {
    StatusCode status;
    const char* ofFiling;
    const char* ofSection;  ///< Null where the dates decide.
};

constexpr auto kUnknownFilingStatus = "<Unknown Status>";
constexpr auto kUnknownSectionStatus = "<unknown>";

// A code without a row here, such as ExtractMarker, gets the unknown texts from TextsOf.
constexpr StatusTexts kTexts[] = {
    {NotBaselined, "Not Filed", "Non-baselined"},
    {BaselinePending, "Pending", "Baseline Pending"},
    {BaselineRejected, "Complete", "Baseline Rejected"},
    {BaselineAccepted, "Complete", nullptr},
    {BaselineWithdrawn, "Complete", "Baseline Withdrawn"},
    {Open, "Not Filed", "Work-in-Progress"},
    {Pending, "Pending", "Pending"},
    {Accepted, "Complete", nullptr},
    {Rejected, "Complete", "Rejected"},
    {Withdrawn, "Withdrawn", "Withdrawn"},
    {Complete, "Complete", kUnknownSectionStatus},
    {Suspended, "Suspended", "Suspended"},
    {ConditionallyAccepted, "Effective Subject to Refun", "Conditionally Effective"},
    {Overtaken, kUnknownFilingStatus, "OBE"},
    {ProForma, "Pro Forma", "Pro Forma"},
};

// The codes that DecodeStatus can return. Complete and Overtaken are not among them, so their
// encoded values decode to Invalid; a new tariff status has to be added here to be readable.
constexpr StatusCode kTariffStatuses[] = {
    NotBaselined,     BaselinePending,   BaselineRejected,
    BaselineAccepted, BaselineWithdrawn, Open,
    Pending,          Accepted,          Rejected,
    Withdrawn,        Suspended,         ConditionallyAccepted,
    ProForma,         ExtractMarker,
};

StatusTexts TextsOf(StatusCode status) {
    const auto* found = std::ranges::find(kTexts, status, &StatusTexts::status);
    return found != std::end(kTexts) ? *found
                                     : StatusTexts{status, kUnknownFilingStatus, kUnknownSectionStatus};
}

// Every stored database depends on these constants. Offsets lie further apart than any two codes, so a value
// copied between tariffs decodes only in the rare case that both share a slot; one company's never do.
int Offset(TariffKey tariff) {
    constexpr quint64 kSlots = 19'997;
    constexpr quint64 kSlotWidth = 100'003;
    // The ids become unsigned before they are widened, so a negative id cannot upset the
    // remainder. Respondent 1 and tariff 2 give 7919 + 1226 = 9145, hence slot 9146 and offset
    // 914,627,438; Open is then stored as 914,627,938.
    const quint64 mixed = quint64{static_cast<quint32>(tariff.respondent_id)} * 7'919 +
                          quint64{static_cast<quint32>(tariff.tariff_id)} * 613;
    // Adding 1 keeps the smallest offset at 100,003, above the highest code, so a plain unencoded
    // code never decodes. The largest offset, 1,999,759,991, still fits an int with any code
    // added.
    return static_cast<int>((mixed % kSlots + 1) * kSlotWidth);
}

}  // namespace

int GetEncStatus(TariffKey tariff, StatusCode status) {
    return static_cast<int>(status) + Offset(tariff);
}

StatusCode DecodeStatus(TariffKey tariff, int stored) {
    // Encodes each candidate and compares, so a number that is off by even one matches nothing or
    // another listed code, and is never rounded to a near one.
    const auto* found = std::ranges::find(kTariffStatuses, stored,
                                          [&](StatusCode status) { return GetEncStatus(tariff, status); });
    return found != std::end(kTariffStatuses) ? *found : Invalid;
}

StatusCode DecodeStatus(TariffKey tariff, int stored, Prompter& prompter) {
    const StatusCode status = DecodeStatus(tariff, stored);
    // The caller still receives Invalid after the message and has to stop by itself.
    if (status == Invalid) {
        prompter.Tell({"Access Violation Detected",
                       "  An encoded value appears to have been improperly changed.\n"
                       "A report will be sent to ZEMB. You may need to contact ZEMB to\n"
                       "resume normal system operations.",
                       Icon::Stop});
    }
    return status;
}

QString RevisionTextStatus(StatusCode status) {
    return TextsOf(status).ofFiling;
}

QString SectionTextStatus(StatusCode status, QDate effective, QDate retired, QDate today) {
    if (const char* text = TextsOf(status).ofSection) {
        return text;
    }
    // Checked before retirement, so a version that has yet to take effect reads "Accepted"
    // whatever its retired date. Without a valid effective date it counts as already in effect.
    if (effective.isValid() && effective > today) {
        return "Accepted";
    }
    // The retired date is the first day out of force: with 1 June, a version is "Effective" on 31
    // May and "Superceded" on 1 June.
    return retired.isValid() && retired <= today ? "Superceded" : "Effective";
}

}  // namespace zq
