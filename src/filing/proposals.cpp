/*
 * Puts new, revised and cancelled sections into an open filing as proposals. Each public function
 * describes its case in an entry and supplies a step that fills the row; a shared routine runs
 * that step inside the filing's transaction, refuses a section already in the option, sets the
 * fields common to all proposals and inserts the row. A refusal at any point ends the work before
 * the insert. The fill must set the section id, because the check for duplicates depends on it.
 */
#include "filing/proposals.h"

#include "filing/filing_guard.h"
#include "filing/filing_tags.h"
#include "framework/date_text.h"
#include "framework/tags.h"
#include "tariff/id_counters.h"
#include "tariff/section_numbers.h"
#include "tariff/sections.h"
#include "tariff/tree_paths.h"

namespace zq {
namespace {

using Proposal = WithText<ProposedRow>;

/// Where a section goes, how it gets there, and what the user is told when it is there already.
struct Entry {
    FilingKey filing;
    QString option;
    // Ends up both in `sect_rev_type` and in the operation tag, so the two agree.
    const char* operation;
    Message duplicate;
};

Message AlreadyListed(const QString& title, const QString& advice) {
    return {title, "  The section is already listed in the revision and\noption specified. " + advice,
            Icon::Information};
}

/// The row that `fill` makes inside the transaction becomes an open, undated proposal.
std::optional<RecNo> Propose(Desktop& desktop, const Entry& entry,
                             const std::function<Refusal(Proposal&)>& fill) {
    Container& database = desktop.Database();
    // Declared outside the transaction so that the new record number can still be read after it.
    Proposal row;
    const bool done = ChangeOpenFiling(desktop, entry.filing, [&](const FilingRow&) -> Refusal {
        if (Refusal refusal = fill(row)) {
            return refusal;
        }
        // The same section may stand in several options of one filing, but once in each. A row of
        // any status counts, pro forma ones included.
        if (database.Exists(
                Proposal::kTable,
                Of(entry.filing).And("sect_id = ? AND option_letter = ?", row.sect_id, entry.option))) {
            return entry.duplicate;
        }
        // These follow the fill because a copied version replaces the whole row, and its own
        // filing, option and status would otherwise survive into the proposal.
        row.SetTariff(entry.filing.tariff);
        row.revision_id = entry.filing.revision_id;
        row.option_letter = entry.option;
        row.sect_rev_type = entry.operation;
        row.sect_status = StatusCode::Open;
        row.apply_ord = kDefaultPriority;
        row.recno = database.Insert(row);
        return {};
    });
    return done ? std::optional(row.recno) : std::nullopt;
}

// Adds what was done, when and by whom to the given tags. The callers wrap the result as the
// single value of the revision info tag.
QString WithOperation(const Desktop& desktop, const char* operation, QString tags) {
    tags = TagAdd(kOperationTag, operation, tags);
    tags = TagAdd("TIME SET", DateTimeText(desktop.clock.Now()), tags);
    return TagAdd("ORIG USER", desktop.app.cUserID.trimmed(), tags);
}

// Reads the version again by its record number, so the copy has what is stored now and not what
// the caller's list showed. Reading it as the general version type lets one routine serve both
// accepted and proposed tables.
Refusal CopyVersion(Desktop& desktop, const QString& table, RecNo version, const char* operation,
                    Proposal& copy) {
    const auto stored = desktop.Database().First<WithText<SectionVersion>>(AtRow(version), table);
    if (!stored) {
        return VersionGoneMessage();
    }
    copy = FromRecord<Proposal>(ToRecord(*stored));
    copy.ZEMB_order.clear();
    copy.locked_by.clear();  // whoever is editing the original does not hold the copy
    copy.effective_date = copy.retired_date = copy.issuance_date = {};
    copy.stat_done = copy.fielddone = {};
    copy.sect_author = desktop.app.cUserID;
    // The original's tags move inside the revision info, which becomes the only tag at the outer
    // level of the copy.
    copy.misc_other = TagAdd(kRevisionInfoTag, WithOperation(desktop, operation, copy.misc_other), {});
    return {};
}

}  // namespace

std::optional<RecNo> RevSectAdd(Desktop& desktop, NewSection kind, FilingKey filing, const QString& option,
                                const ParentSection& parent) {
    const Entry entry{filing, option, kind == NewSection::Section ? kAddedSection : kAddedSubsection,
                      AlreadyListed("Cannot Add to Same Revision/Option",
                                    "It cannot be added \"again\" in the same\nrevision and option.\n")};
    return Propose(desktop, entry, [&](Proposal& row) -> Refusal {
        // Drawn inside the transaction that inserts the row; without an id nothing is proposed.
        const auto id = GetNewID(desktop.Database(), filing.tariff, IdCounter::Section);
        if (!id) {
            return FilingInUse();
        }
        const QString parentPath = parent.tree_str.trimmed();
        const QString parentNumber = parent.sect_num.trimmed();
        row.sect_id = *id;
        row.parent_id = parent.sect_id;
        // Parent "4.2" gives "4.2.<TBD>", and parent "4." gives "4.<TBD>" without doubling the
        // point.
        row.sect_num = parentNumber + (parentNumber.endsWith('.') ? "" : ".") + kUndeterminedLevel;
        // When the parent's path is not given, the path starts with the parent's own step; at the
        // top level that is the step of section 0.
        row.tree_str = (parentPath.isEmpty() ? PathStep(parent.sect_id) : parentPath) + PathStep(*id);
        const QString info =
            TagAdd("PAR ID", QString::number(parent.sect_id), WithOperation(desktop, entry.operation, {}));
        row.misc_other = TagAdd(kRevisionInfoTag, info, {});
        return {};
    });
}

std::optional<RecNo> RevSectRevise(Desktop& desktop, FilingKey filing, const QString& option,
                                   const SectionVersion& version, const QString& table) {
    const Entry entry{filing, option, kRevisedSection,
                      AlreadyListed("Cannot Add to Same Revision/Option",
                                    "Please select a different option, or\nsection for revision.\n\n"
                                    "   Edits of an existing revision are performed in the\n"
                                    "Tariff Revisions screen on the Sections Tab\n")};
    // The source may itself be a proposal, even of this filing. Taking it into the option it
    // already stands in is then refused as a duplicate.
    return Propose(desktop, entry, [&](Proposal& row) {
        return CopyVersion(desktop, table, version.recno, entry.operation, row);
    });
}

std::optional<RecNo> RevSectCancel(Desktop& desktop, FilingKey filing, const QString& option,
                                   const ApprovedRow& version) {
    const Entry entry{filing, option, kCancelledSection,
                      AlreadyListed("Cannot Add Cancellation",
                                    "Please select a different option, or\nsection for cancellation.\n\n")};
    return Propose(desktop, entry, [&](Proposal& row) {
        Refusal refusal = CopyVersion(desktop, ApprovedRow::kTable, version.recno, entry.operation, row);
        // The cancellation keeps the copied text but refers to no image. After a refusal this has
        // no effect, as the row is never inserted.
        row.image_id = 0;
        return refusal;
    });
}

}  // namespace zq
