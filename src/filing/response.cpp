#include "filing/response.h"

#include <ranges>

#include "filing/filing_tags.h"
#include "filing/tariff_status.h"
#include "filing/version_ledger.h"
#include "framework/date_text.h"
#include "framework/tags.h"
#include "tariff/filing_types.h"
#include "tariff/lookups.h"
#include "tariff/statuses.h"

namespace zq {
namespace {

using enum StatusCode;

struct BaselineVerdict {
    const char* words;  ///< What the response text contains.
    StatusCode sections;
    StatusCode tariff;  ///< For when the filing's own status is none that a tariff can have.
};

// The first that matches holds.
constexpr BaselineVerdict kBaselineVerdicts[] = {
    {"COND ACCEPT", ConditionallyAccepted, BaselinePending},
    {"ACCEPTED", Accepted, BaselineAccepted},
    {"REJECT", Rejected, BaselineRejected},
};

bool IsAccepted(const ProposedRow& section) {
    return section.sect_status == Accepted || section.sect_status == ConditionallyAccepted;
}

/// One answer on its way into the database.
class Response {
public:
    Response(Desktop& desktop, const FilingDecision& filing) : desktop(desktop), filing(filing) {}

    /// The transaction.
    [[nodiscard]] bool Apply();
    /// What is logged and shown once it has taken effect.
    void Report() const;
    [[nodiscard]] bool IsNew() const { return isNew; }
    /// Once the transaction is over.
    void Release() { copying.reset(); }

private:
    [[nodiscard]] bool WriteSectionDecisions();
    [[nodiscard]] bool ApplyByType(const FilingRow& stored);
    void ApplyBaseline();
    void ApplyWithdrawal();
    [[nodiscard]] bool ApplyTariffCancellation(const FilingRow& stored);
    [[nodiscard]] bool ApplyRevision();
    void RevisionSectWithdraw(const std::vector<ProposedRow>& withdrawals);
    void StoreFilingFields();

    [[nodiscard]] bool Says(const char* words) const {
        return filing.ZEMB_response.contains(words, Qt::CaseInsensitive);
    }
    /// The section rows that have not seen this answer. It is news, so a stamp of any other time is of
    /// another answer, even one that ZEMB's clock dated later.
    [[nodiscard]] Where Due() const {
        return Of(filing.filing)
            .And("ifnull(fielddone, '') = '' OR fielddone <> ?", filing.ZEMB_response_date);
    }
    void Stamp(const Where& rows) {
        database.Update(ProposedRow::kTable, rows, {{"fielddone", filing.ZEMB_response_date}});
    }

    Desktop& desktop;
    Container& database = desktop.Database();
    const FilingDecision& filing;
    QStringList log;
    bool strangeWithdrawal = false;
    bool isNew = true;
    /// The rows that the decisions are written onto, in one lock set that outlives the transaction, so that
    /// the writes' own locks of each row, which end with it, leave them locked in one piece until Release.
    std::optional<Lock> copying;
};

bool Response::Apply() {
    const auto stored = FindFiling(database, filing.filing);
    if (!stored) {
        return false;
    }
    // A colleague may have applied this answer, or a later one, since it was fetched.
    if (!IsNewAnswer(*stored, filing.ZEMB_response_date)) {
        isNew = false;
        return true;
    }
    // Before the answer can take back an acceptance of its filing, and once it has given one.
    KeepStandingEnds(database, filing.filing);
    if (!WriteSectionDecisions() || !ApplyByType(*stored)) {
        return false;
    }
    StoreFilingFields();
    KeepStandingEnds(database, filing.filing);
    return true;
}

void Response::Report() const {
    desktop.app.Write2Log(log);
    if (strangeWithdrawal) {
        desktop.prompter.Tell({"Withdrawal Processing Error",
                               "   Section Withdrawal could not process status. Please notify ZEMB.",
                               Icon::Stop, std::chrono::seconds(2)});
    }
}

bool Response::WriteSectionDecisions() {
    std::map<std::pair<int, QString>, const SectionDecision*> decided;
    for (const SectionDecision& section : filing.sections) {
        decided.emplace(std::pair(section.sect_id, section.option_letter), &section);
    }
    std::vector<std::pair<RecNo, const SectionDecision*>> writes;
    database.ForEach<ProposedRow>(Of(filing.filing), [&](const ProposedRow& row) {
        if (const auto decision = decided.find({row.sect_id, row.option_letter}); decision != decided.end()) {
            writes.emplace_back(row.recno, decision->second);
        }
    });
    // Each write would lock its own row, one call to the share each; locked together, the filing's rows cost
    // one call for each run of them. A colleague's lock on any of them refuses the answer, as it did the
    // write.
    const auto rows = std::views::keys(writes);
    copying = database.LockRows(ProposedRow::kTable, std::vector<RecNo>(rows.begin(), rows.end()));
    if (!copying) {
        return false;
    }
    for (const auto& [row, decision] : writes) {
        database.Update(ProposedRow::kTable, AtRow(row), ToRecord(*decision));
    }
    return true;
}

// The type is the company's own: what it filed decides what ZEMB's answer does, whatever the answer's copy
// says.
bool Response::ApplyByType(const FilingRow& stored) {
    const FilingTypes types(database);
    if (types.IsInitRevision(stored.submission_type)) {
        ApplyBaseline();
        return true;
    }
    if (types.IsWithdrawRevision(stored.submission_type)) {
        ApplyWithdrawal();
        return true;
    }
    return types.IsCancelRevision(stored.submission_type) ? ApplyTariffCancellation(stored) : ApplyRevision();
}

void Response::ApplyBaseline() {
    const auto* verdict =
        std::ranges::find_if(kBaselineVerdicts, [&](auto each) { return Says(each.words); });
    if (verdict == std::end(kBaselineVerdicts)) {
        return;
    }
    const TariffKey tariff = filing.Tariff();
    database.Update(ApprovedRow::kTable, Of(tariff).And("rev_id IN (0, ?)", filing.filing.revision_id),
                    {{"rev_id", 0},
                     {"issuance_date", filing.issuance_date},
                     {"ZEMB_order", filing.ZEMB_order},
                     {"sect_status", verdict->sections},
                     {"fielddone", filing.ZEMB_response_date}});

    // A conditionally accepted baseline counts as still pending.
    const StatusCode status =
        filing.revision_status == ConditionallyAccepted ? BaselinePending : filing.revision_status;
    const bool readsAsTampered = DecodeStatus(tariff, GetEncStatus(tariff, status)) == Invalid;
    StoreTariffStatus(desktop, tariff, readsAsTampered ? verdict->tariff : status);
}

void Response::ApplyWithdrawal() {
    std::vector<ProposedRow> granted;
    std::vector<RecNo> decided;
    for (const ProposedRow& section : database.Select<ProposedRow>(Due())) {
        switch (section.sect_status) {
            case Accepted:
            case Withdrawn:
                granted.push_back(section);
                [[fallthrough]];
            case Rejected:
            case ConditionallyAccepted:
                decided.push_back(section.recno);
                break;
            case Pending:
                break;
            default:
                strangeWithdrawal = true;
                log << QString(
                           "Rev Proc Change mehthod: unknown sect status in withdraw: "
                           "stat-%1, RID-%2, TID-%3, Filing-%4, Sect-%5")
                           .arg(static_cast<int>(section.sect_status))
                           .arg(section.respondent_id)
                           .arg(section.tariff_id)
                           .arg(section.revision_id)
                           .arg(section.sect_id);
        }
    }
    RevisionSectWithdraw(granted);
    Stamp(Where::In("recno", decided));
}

void Response::RevisionSectWithdraw(const std::vector<ProposedRow>& withdrawals) {
    std::map<std::pair<int, QString>, std::vector<int>> sectionsByOption;
    for (const ProposedRow& row : withdrawals) {
        sectionsByOption[{row.linked_rev, row.linked_opt}].push_back(row.linked_sect);
    }
    for (const auto& [option, sections] : sectionsByOption) {
        const Where withdrawable =
            Of(FilingKey{filing.Tariff(), option.first})
                .And("option_letter = ?", option.second)
                .And(Where::In("sect_id", sections))
                .And("sect_status NOT IN (?, ?, ?, ?)", Withdrawn, Accepted, ConditionallyAccepted, ProForma);
        database.Update(ProposedRow::kTable, withdrawable,
                        {{"sect_status", Withdrawn}, {"fielddone", filing.ZEMB_response_date}});
    }
}

bool Response::ApplyTariffCancellation(const FilingRow& stored) {
    if (filing.revision_status != Accepted && !Says("ACCEPTED")) {
        return true;
    }
    const QDate end = ParseDate(TagGet(kCancelDateTag, stored.misc_other));
    if (end.isNull()) {
        return false;
    }
    // Also the versions that were to follow that day: none of them may come into force.
    database.Update(ApprovedRow::kTable,
                    Of(filing.Tariff()).And("ifnull(retired_date, '') = '' OR retired_date > ?", end),
                    {{"retired_date", end}});
    return true;
}

bool Response::ApplyRevision() {
    auto sections = database.Select<WithText<ProposedRow>>(Due());
    VersionLedger versions(database, filing.Tariff());
    for (const ProposedRow& section : sections | std::views::filter(IsAccepted)) {
        if (section.IsCancellation() && section.effective_date.isNull()) {
            return false;
        }
        versions.Expect(section);
    }
    for (auto& section : sections) {
        const StatusCode status = section.sect_status;
        section.fielddone = filing.ZEMB_response_date;
        if (IsAccepted(section) && section.IsCancellation()) {
            versions.RevisionSectCancel(section);
        } else if (IsAccepted(section)) {
            if (versions.RevisionSectAddApproved(section)) {
                log << ".RevisionSectAddApproved() - had to add a record into ZQ_APPROVED";
            }
        } else if (status == Pending || status == Rejected || status == Withdrawn || status == Suspended) {
            versions.RevisionSectDelApproved(section);
        } else if (status < ProForma) {
            log << QString("Method: RevisionProcessChange: Unknown section status: %1")
                       .arg(static_cast<int>(status));
        }
    }
    std::move(versions).Store();
    Stamp(Due());
    return true;
}

void Response::StoreFilingFields() {
    Record fields = ToRecord(filing);
    // Our own moment, which ZEMB's copy never writes: whatever ZEMB answers after it is later news.
    fields.Set("fielddone", WholeSeconds(desktop.clock.Now()));
    database.Update(FilingRow::kTable, Of(filing.filing), fields);
}

}  // namespace

ResponseResult RevisionProcessChange(Desktop& desktop, const FilingDecision& decision) {
    Response answer(desktop, decision);
    const bool applied = desktop.Database().Transact([&] { return answer.Apply(); });
    answer.Release();
    if (!applied) {
        return ResponseResult::NotApplied;
    }
    if (!answer.IsNew()) {
        return ResponseResult::NotNew;
    }
    RefreshTariffStatus(desktop, decision.Tariff());
    answer.Report();
    return ResponseResult::Applied;
}

}  // namespace zq
