#include "filing/filing_copy.h"

#include "filing/definition.h"
#include "filing/filing_guard.h"
#include "filing/proposals.h"
#include "tariff/id_counters.h"
#include "tariff/lookups.h"
#include "tariff/pick_lists.h"
#include "tariff/section_files.h"
#include "tariff/statuses.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

/// A copy that is accepted for the same day as its original wins over it.
constexpr int kPriorityLead = 100;

Message CannotCopy(const QString& reason) {
    return {"Cannot Copy Revision", reason, Icon::Information};
}

FilingRow CopyOf(FilingRow filing, FilingKey copy, bool keepsDocket) {
    filing.SetTariff(copy.tariff);
    filing.revision_id = copy.revision_id;
    filing.revision_title = ("Copy of " + filing.revision_title.trimmed()).left(kFilingTitleLength);
    filing.revision_status = StatusCode::Open;
    filing.submitted = filing.ZEMB_docket_date = filing.ZEMB_response_date = {};
    filing.ZEMBdone = filing.fielddone = {};
    filing.issuance_date = {};
    filing.ZEMB_response = filing.option_approved = filing.ZEMB_order = QString();
    if (!keepsDocket) {
        filing.ZEMB_docket.clear();
    }
    return filing;
}

bool CopySections(Desktop& desktop, FilingKey source, FilingKey copy) {
    Container& database = desktop.Database();
    const bool sameTariff = copy.tariff == source.tariff;
    for (auto& row : database.Select<WithText<ProposedRow>>(Of(source))) {
        row.SetTariff(copy.tariff);
        row.revision_id = copy.revision_id;
        row.effective_date = row.retired_date = row.issuance_date = {};
        row.apply_ord = row.apply_ord == 0 ? kDefaultPriority : row.apply_ord + kPriorityLead;
        row.sect_status = StatusCode::Open;
        row.sect_author = desktop.app.cUserID;
        row.docket = row.ZEMB_order = QString();
        row.stat_done = row.updated_sect = row.fielddone = {};
        // In another tariff the same id would name another document.
        if (!sameTariff && row.image_id != 0) {
            row.image_id = SectImageFileCopy(database, source.tariff, row.image_id, copy.tariff);
        }
        database.Insert(row);
    }
    // The sections keep their ids, which the other tariff must then not hand out again.
    const auto highestIn = [&](const char* table) { return database.Max(table, "sect_id", Of(copy.tariff)); };
    return sameTariff ||
           SetNextID(database, copy.tariff, IdCounter::Section,
                     std::max(highestIn(ApprovedRow::kTable), highestIn(ProposedRow::kTable)) + 1);
}

/// One at a time, since the files may be large.
bool CopyAttachments(Container& database, FilingKey source, FilingKey copy) {
    const std::vector<RecNo> originals = database.RecNos(AttachmentRow::kTable, Of(source));
    if (originals.empty()) {
        return true;
    }
    auto id = GetNewID(database, copy.tariff, IdCounter::Attachment, static_cast<int>(originals.size()));
    if (!id) {
        return false;
    }
    for (const RecNo original : originals) {
        AttachmentWithData row = database.First<AttachmentWithData>(AtRow(original)).value();
        row.SetTariff(copy.tariff);
        row.revision_id = copy.revision_id;
        row.file_id = (*id)++;
        database.Insert(row);
    }
    return true;
}

}  // namespace

bool CanCopyFiling(Desktop& desktop, const FilingRow& filing) {
    const FilingTypes types(desktop.Database());
    const int type = filing.submission_type;
    if (types.IsInitRevision(type) || types.IsMotionRevision(type) || types.IsWithdrawRevision(type)) {
        desktop.prompter.Tell(
            CannotCopy("  Initial Baseline, Motion, and Withdraw revisions cannot be copied"));
        return false;
    }
    return true;
}

std::vector<CopyTarget> BuildTargetList(Container& database, int company) {
    const QString program = GetProgramType(database, company).trimmed();
    std::vector<CopyTarget> targets;
    for (const CompanyRow& candidate : CompaniesByName(database)) {
        if (candidate.prog_code.trimmed() != program) {
            continue;
        }
        for (const TariffRow& tariff : TariffsByTitle(database, candidate.respondent_id)) {
            if (DecodeStatus(tariff.Tariff(), tariff.tariff_status) == StatusCode::BaselineAccepted) {
                targets.push_back({tariff.Tariff(), candidate.respondent_name, tariff.tariff_title});
            }
        }
    }
    return targets;
}

std::optional<FilingKey> DoRevCopy(Desktop& desktop, FilingKey source, TariffKey target) {
    Container& database = desktop.Database();
    FilingKey copy{target};
    const bool copied = ChangeFiling(desktop, source, [&](const FilingRow& stored) -> Refusal {
        if (GetTariffStatus(database, target) != StatusCode::BaselineAccepted) {
            return CannotCopy("  The selected Tariff is no longer baselined.");
        }
        // A compliance filing answers an order under the same docket, with sections picked for that order.
        const bool compliance = FilingTypes(database).IsComplianceRevision(stored.submission_type);
        copy.revision_id = database.Max(FilingRow::kTable, "revision_id", Of(target)) + 1;
        database.Insert(CopyOf(stored, copy, compliance));
        const bool filled =
            (compliance || CopySections(desktop, source, copy)) && CopyAttachments(database, source, copy);
        return filled ? Refusal() : FilingInUse();
    });
    return copied ? std::optional(copy) : std::nullopt;
}

}  // namespace zq
