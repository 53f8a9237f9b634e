/*
 * Copies a filing into a baselined tariff as a new open filing. DoRevCopy settles clashes of ids
 * with the user first and does the rest inside the one transaction of ChangeFiling: the filing
 * row, then its sections, then its attachments. A false from either of the last two becomes a
 * refusal, which undoes the rows already inserted. CanCopyFiling and BuildTargetList serve the
 * choice beforehand and hold nothing, so the target's status is checked again at the copy.
 */
#include "filing/filing_copy.h"

#include "filing/definition.h"
#include "filing/filing_guard.h"
#include "filing/filing_lists.h"
#include "filing/proposals.h"
#include "tariff/filing_records.h"
#include "tariff/id_counters.h"
#include "tariff/lookups.h"
#include "tariff/pick_lists.h"
#include "tariff/section_files.h"
#include "tariff/section_items.h"
#include "tariff/statuses.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

/// A copy that is accepted for the same day as its original wins over it.
constexpr int kPriorityLead = 100;

Message CannotCopy(const QString& reason) {
    return {"Cannot Copy Revision", reason, Icon::Information};
}

/// A compliance filing answers an order under the same docket, with sections picked for that order.
bool IsCompliance(Container& database, const FilingRow& filing) {
    return FilingTypes(database).IsComplianceRevision(filing.submission_type);
}

/// A line for each id of the filing that has another meaning in the target tariff.
QStringList Clashes(Container& database, const FilingRow& filing, TariffKey target) {
    QStringList clashes;
    // Listed whenever there is an associated filing, without comparing titles: the copy keeps the
    // number, and only the user can tell whether the filing found there is the one meant.
    if (filing.assoc_rev > 0) {
        clashes << QString("Associated filing %1 is there: %2")
                       .arg(filing.assoc_rev)
                       .arg(GetRevisionTitle(database, {target, filing.assoc_rev}).trimmed());
    }
    // No sections are copied for a compliance filing, so their ids cannot clash.
    if (IsCompliance(database, filing)) {
        return clashes;
    }
    QHash<int, QString> labels;
    const auto note = [&](const SectionVersion& version) {
        labels[version.sect_id] = SectionLabel(version).trimmed();
    };
    // The latest accepted version names a section; a proposal only one that is not accepted yet.
    database.ForEach<ProposedRow>(Of(target), note);
    // Must run second, as it overwrites the labels noted from proposals.
    database.ForEach<ApprovedRow>(Of(target), note);
    for (const ProposedRow& section : SectionsOf(database, filing.Filing())) {
        const QString ours = SectionLabel(section).trimmed();
        // An id that the target does not use falls back to our own label and is no clash. If id 12
        // is "3.1 Rates" here and "4 Terms" there, a line is added.
        if (const QString theirs = labels.value(section.sect_id, ours); theirs != ours) {
            clashes << ours + " would take the place of " + theirs;
        }
    }
    // A section that stands in several options would otherwise give the same line for each.
    clashes.removeDuplicates();
    return clashes;
}

// Asks nothing within the same tariff, nor when the filing is gone, which ChangeFiling then
// reports. Thirteen clashes are shown as ten lines and "and 3 more".
bool ConfirmClashes(Desktop& desktop, FilingKey source, TariffKey target) {
    constexpr int kMostShown = 10;
    const auto filing = FindFiling(desktop.Database(), source);
    QStringList clashes =
        filing && target != source.tariff ? Clashes(desktop.Database(), *filing, target) : QStringList();
    if (clashes.size() > kMostShown) {
        clashes = clashes.first(kMostShown) << QString("and %1 more").arg(clashes.size() - kMostShown);
    }
    return clashes.isEmpty() ||
           desktop.prompter.Confirm(
               {"Copying to Another Tariff",
                "  The selected Tariff does not match this filing:\n\n    " + clashes.join("\n    ") +
                    "\n\nDo you want to copy the filing all the same?",
                Icon::Exclamation},
               Answer::No);
}

// Works on its own copy of the row, so whatever is not reset here, such as the type, the
// associated filing and misc_other, goes over unchanged.
FilingRow CopyOf(FilingRow filing, FilingKey copy, bool keepsDocket) {
    filing.SetTariff(copy.tariff);
    filing.revision_id = copy.revision_id;
    // The prefix takes 8 characters, so a title of 235 would come to 243 and loses its last 3.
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
        // An original at 500 gives a copy at 600; one at 0 gives kDefaultPriority without the
        // lead.
        row.apply_ord = row.apply_ord == 0 ? kDefaultPriority : row.apply_ord + kPriorityLead;
        row.sect_status = StatusCode::Open;
        row.sect_author = desktop.app.cUserID;
        row.docket = row.ZEMB_order = QString();
        row.locked_by.clear();  // whoever is editing the original does not hold the copy
        row.stat_done = row.updated_sect = row.fielddone = {};
        // In another tariff the same id would name another document.
        if (!sameTariff && row.image_id != 0) {
            row.image_id = SectImageFileCopy(database, source.tariff, row.image_id, copy.tariff);
        }
        database.Insert(row);
    }
    // The sections keep their ids, which the other tariff must then not hand out again.
    const auto highestIn = [&](const char* table) { return database.Max(table, "sect_id", Of(copy.tariff)); };
    // The maximum is read after the inserts above, so the copied ids count: with 41 as the highest
    // accepted and 57 as the highest proposed, the next id is 58. Within the same tariff the ids
    // were in use already and the counter stays.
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
    // Asks for as many ids as there are attachments, which are then numbered upwards from the
    // first: three starting at 20 become 20, 21 and 22.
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

// Both program codes are trimmed, as padding would make equal ones differ. The company itself is a
// candidate too.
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
    if (!ConfirmClashes(desktop, source, target)) {
        return std::nullopt;
    }
    Container& database = desktop.Database();
    // Declared outside the transaction so that the id set within it can be returned.
    FilingKey copy{target};
    const bool copied = ChangeFiling(desktop, source, [&](const FilingRow& stored) -> Refusal {
        if (GetTariffStatus(database, target) != StatusCode::BaselineAccepted) {
            return CannotCopy("  The selected Tariff is no longer baselined.");
        }
        const bool compliance = IsCompliance(database, stored);
        // Must be set before CopyOf and the two copying steps, which all write it into their rows.
        // With 7 as the highest id in the target, the copy gets 8.
        copy.revision_id = database.Max(FilingRow::kTable, "revision_id", Of(target)) + 1;
        database.Insert(CopyOf(stored, copy, compliance));
        const bool filled =
            (compliance || CopySections(desktop, source, copy)) && CopyAttachments(database, source, copy);
        return filled ? Refusal() : FilingInUse();
    });
    return copied ? std::optional(copy) : std::nullopt;
}

}  // namespace zq
