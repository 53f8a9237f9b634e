/*
 * Lists the versions of a section from two tables, the accepted ones and the proposals still
 * undecided, and picks single versions out of them. SectionHistory collects rows and dockets in
 * one consistent read, then adds the status texts and sorts in memory. Each row keeps its table
 * and record number, by which ReadSectionText later fetches the text.
 */
#include "tariff/section_history.h"

#include <algorithm>

#include "tariff/in_force.h"
#include "tariff/lookups.h"
#include "tariff/statuses.h"

namespace zq {
namespace {

using enum StatusCode;

// A proposal that ZEMB has accepted, even conditionally, is listed through its accepted version.
bool IsUndecided(const ProposedRow& proposal) {
    const StatusCode status = proposal.sect_status;
    // A suspended proposal is listed even when it has an issuance date; for the rest a valid date
    // ends the listing. A pending proposal without a date is therefore shown, and the same one
    // with a date is not.
    return status == Suspended || (!proposal.issuance_date.isValid() && status != Rejected &&
                                   status != Withdrawn && status != ConditionallyAccepted);
}

struct Docket : Row {
    int revision_id = 0;
    QString ZEMB_docket;

    ZQ_FIELDS(revision_id, ZEMB_docket);
};

void AddDockets(Container& database, TariffKey tariff, std::vector<HistoryRow>& history) {
    const int baseline = RevisionGetInitialRevID(database, tariff);
    const auto dockets = database.Select<Docket>(Of(tariff), FilingRow::kTable);
    for (HistoryRow& row : history) {
        // Baseline versions carry filing 0, which is no filing's id, so they take the docket of
        // the tariff's initial filing. A row whose filing is not found keeps an empty docket.
        const auto found =
            std::ranges::find(dockets, row.rev_id == 0 ? baseline : row.rev_id, &Docket::revision_id);
        if (found != dockets.end()) {
            row.ZEMB_docket = found->ZEMB_docket.trimmed();
        }
    }
}

}  // namespace

std::vector<HistoryRow> SectionHistory(Desktop& desktop, SectionKey section) {
    Container& database = desktop.Database();
    std::vector<HistoryRow> history;
    // Between separate reads a colleague could accept a proposal, which would then appear twice or
    // not at all.
    database.ReadConsistently([&] {
        for (const ApprovedRow& version : AcceptedVersions(database, section)) {
            history.push_back({version, ApprovedRow::kTable, version.rev_id});
        }
        for (const ProposedRow& proposal : database.Select<ProposedRow>(Of(section))) {
            if (IsUndecided(proposal)) {
                history.push_back({proposal, ProposedRow::kTable, proposal.revision_id});
            }
        }
        AddDockets(database, section.tariff, history);
    });
    const QDate today = desktop.clock.Today();
    for (HistoryRow& row : history) {
        row.text_status = HistoryTextStatus(row, today);
    }
    // Rows with equal date and priority keep the order they were read in, accepted before
    // proposed. A row without a valid effective date comes first, since an invalid QDate compares
    // lower than a valid one.
    std::ranges::stable_sort(
        history, {}, [](const HistoryRow& row) { return std::pair(row.effective_date, row.apply_ord); });
    return history;
}

// Relies on the order made by SectionHistory to find the earliest. The result refers into the
// history passed in, so that vector must outlive it.
const HistoryRow& LeadingVersion(const std::vector<HistoryRow>& history, QDate day) {
    const auto found = std::ranges::find_if(history, [&](const HistoryRow& row) {
        const StatusCode status = row.sect_status;
        // A version retired on the day itself still qualifies; one retired the day before does
        // not.
        return (status == BaselineAccepted || status == Accepted || status == ConditionallyAccepted) &&
               (!row.retired_date.isValid() || row.retired_date >= day);
    });
    return found != history.end() ? *found : history.back();
}

QByteArray ReadSectionText(Container& database, const HistoryRow& version) {
    return database.Get(version.table, "sect_text", AtRow(version.recno)).ToBytes();
}

std::vector<ApprovedRow> AcceptedVersions(Container& database, SectionKey section) {
    return database.Select<ApprovedRow>(Of(section));
}

std::optional<ApprovedRow> VersionToRevise(Container& database, SectionKey section, QDate day) {
    return database.First<ApprovedRow>(Of(section).And(InForceOn(day)).OrderBy("apply_ord DESC"));
}

std::optional<ApprovedRow> OpenEndedVersion(Container& database, SectionKey section) {
    // Null and empty text both count as no retired date.
    return database.First<ApprovedRow>(Of(section).And("ifnull(retired_date, '') = ''"));
}

}  // namespace zq
