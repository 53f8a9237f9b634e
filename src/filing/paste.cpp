#include "filing/paste.h"

#include <algorithm>
#include <set>

#include "filing/filing_guard.h"
#include "filing/filing_tags.h"
#include "filing/proposals.h"
#include "tariff/id_counters.h"
#include "tariff/in_force.h"
#include "tariff/section_files.h"
#include "tariff/sections.h"
#include "tariff/tariffs.h"
#include "tariff/tree_paths.h"

namespace zq {
namespace {

/// A section and its descendants, parents first.
using Branch = std::vector<WithText<ApprovedRow>>;

Message Cancelled(const QString& reason) {
    return {"Paste Function Cancelled", reason + "\nThe Paste function was cancelled.", Icon::Stop};
}

Message DataInUse() {
    return Cancelled("   The sections could not be stored. Data may be in use by someone else.");
}

/// What the tariff in force on the day of the copy holds of the branch, as the contents window shows it:
/// empty when the copied section does not stand in it.
Branch ReadBranch(Container& database, const SectionCopy& copy) {
    const Where sections = copy.CopySectIncludeChildren ? InSubtree(copy.CopySect) : Of(copy.CopySect);
    Branch branch = database.Select<Branch::value_type>(sections.And(InForceOn(copy.CopySectEffDate))
                                                            .And(NotTitlePage())
                                                            .OrderBy("tree_str, apply_ord DESC"));
    // Below a section that is not in force on that day nothing stands, whatever versions it has.
    const std::set<int> outOfPlace = OutOfPlaceOn(database, copy.CopySect.tariff, copy.CopySectEffDate);
    QSet<int> seen;
    std::erase_if(branch, [&](const ApprovedRow& row) {
        const bool repeated = seen.contains(row.sect_id);
        seen.insert(row.sect_id);
        return repeated || outOfPlace.contains(row.sect_id);
    });
    return !branch.empty() && branch.front().sect_id == copy.CopySect.sect_id ? branch : Branch();
}

int LevelsBelowTop(const Branch& branch) {
    const auto level = [](const ApprovedRow& row) { return PathLevel(row.tree_str); };
    return level(*std::ranges::max_element(branch, {}, level)) - level(branch.front());
}

/// Hangs the branch under `parent` with ids of that tariff, all above the branch's own.
bool Graft(Container& database, Branch& branch, SectionKey parent) {
    const int highest = std::ranges::max_element(branch, {}, &ApprovedRow::sect_id)->sect_id;
    // Drawing no id first makes a missing counter start above those in use.
    if (!GetNewID(database, parent.tariff, IdCounter::Section, 0) ||
        !SetNextID(database, parent.tariff, IdCounter::Section, highest + 3)) {
        return false;
    }
    auto id = GetNewID(database, parent.tariff, IdCounter::Section, static_cast<int>(branch.size()));
    if (!id) {
        return false;
    }
    const int top = *id;
    QHash<int, int> newIds;
    for (ApprovedRow& row : branch) {
        // A row whose parent the tariff has never known stays in the branch, under its top.
        row.parent_id = *id == top ? parent.sect_id : newIds.value(row.parent_id, top);
        newIds.insert(row.sect_id, *id);
        row.sect_id = (*id)++;
        row.SetTariff(parent.tariff);
    }
    return true;
}

std::vector<ApprovedRow> StoreInTariff(Container& database, const Branch& branch) {
    ParentLinks parents = ReadParentLinks(database, branch.front().Tariff());
    std::vector<ApprovedRow> stored;
    for (const auto& source : branch) {
        WithText<ApprovedRow> row;
        row.SetTariff(source.Tariff());
        row.sect_id = source.sect_id;
        row.parent_id = source.parent_id;
        row.sect_num = source.sect_num;
        row.sect_title = source.sect_title;
        row.sect_alt_num = source.sect_alt_num;
        row.sect_text = source.sect_text;
        row.sect_plain = source.sect_plain;
        row.sect_author = source.sect_author;
        row.effective_date = source.effective_date;
        row.retired_date = source.retired_date;
        row.misc_other = source.misc_other;
        row.tree_str = NewSectionPath(parents, row.parent_id, row.sect_id);
        row.recno = database.Insert(row);
        parents.insert(row.sect_id, row.parent_id);
        stored.push_back(row);
    }
    return stored;
}

void StoreInFiling(Container& database, const Branch& branch, TariffKey origin, const PasteTarget& target) {
    ParentLinks parents;
    for (const auto& source : branch) {
        auto row = FromRecord<WithText<ProposedRow>>(ToRecord(source));
        row.revision_id = target.revision_id;
        row.option_letter = target.option_letter;
        row.sect_rev_type = kAddedSubsection;
        row.sect_status = StatusCode::Open;
        row.apply_ord = kDefaultPriority;
        row.effective_date = row.issuance_date = {};
        row.stat_done = row.fielddone = {};
        row.ZEMB_order.clear();
        row.locked_by.clear();
        // In another tariff the same id would name another document.
        if (row.image_id != 0 && row.Tariff() != origin) {
            row.image_id = SectImageFileCopy(database, origin, row.image_id, row.Tariff());
        }
        parents.insert(row.sect_id, row.parent_id);
        row.tree_str = WholePath(parents, row.sect_id);
        database.Insert(row);
    }
}

/// Reads the branch and readies it for its place.
Refusal Prepare(Container& database, const SectionCopy& copy, SectionKey parent, int level, Branch& branch) {
    branch = ReadBranch(database, copy);
    if (branch.empty()) {
        return Cancelled("   The copied section is no longer part of its tariff.");
    }
    // A copy is a new section: the end of the version it was taken from is no end of its own, and would take
    // it out of the tariff on a day that nobody chose for it.
    for (ApprovedRow& row : branch) {
        row.retired_date = {};
    }
    if (parent.sect_id != 0 && !database.Exists(ApprovedRow::kTable, Of(parent))) {
        return SectionNotFoundMessage();
    }
    if (level + LevelsBelowTop(branch) > ZEMBTARIFF::nMaxLevel) {
        return Cancelled(QString("   It appears the paste function would have overflowed the allowable\n"
                                 "number of levels. The maximum number of levels currently allowed is %1.")
                             .arg(ZEMBTARIFF::nMaxLevel));
    }
    return Graft(database, branch, parent) ? Refusal() : DataInUse();
}

bool PasteIntoFiling(Desktop& desktop, const SectionCopy& copy, SectionKey parent, int level,
                     const PasteTarget& target) {
    const auto paste = [&](const FilingRow&) {
        const ScopedProgress progress(desktop.prompter, "Pasting Sections (Revision)");
        Branch branch;
        Refusal refusal = Prepare(desktop.Database(), copy, parent, level, branch);
        if (!refusal) {
            StoreInFiling(desktop.Database(), branch, copy.CopySect.tariff, target);
        }
        return refusal;
    };
    return ChangeOpenFiling(desktop, {parent.tariff, target.revision_id}, paste, {.locked = DataInUse()});
}

std::optional<std::vector<ApprovedRow>> PasteIntoTariff(Desktop& desktop, const SectionCopy& copy,
                                                        SectionKey parent, int level) {
    Container& database = desktop.Database();
    Refusal refusal;
    std::vector<ApprovedRow> stored;
    const bool done = database.Transact([&] {
        const ScopedProgress progress(desktop.prompter, "Pasting Sections");
        Branch branch;
        refusal = IsEditedInPlace(database, parent.tariff) ? Prepare(database, copy, parent, level, branch)
                                                           : NoLongerEditableMessage();
        if (!refusal) {
            stored = StoreInTariff(database, branch);
        }
        return !refusal;
    });
    if (done) {
        return stored;
    }
    // A lost lock file has been told of, in the one message that says what to do.
    if (refusal || !database.IsLockFileLost()) {
        desktop.prompter.Tell(refusal.value_or(DataInUse()));
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<ApprovedRow>> PasteSections(Desktop& desktop, const SectionCopy& copy,
                                                      const PasteTarget& target, PastePosition position) {
    const bool under = position == PastePosition::Under && target.section.sect_id != 0;
    if (under && target.section == copy.CopySect) {
        desktop.prompter.Tell(
            {"Cannot Paste Section Under Itself",
             "   A section (and sub-sections) cannot be pasted under the same\noriginating section.",
             Icon::Stop});
        return std::nullopt;
    }
    const ScopedProgress progress(desktop.prompter, "Preparing to copy sections...");
    const SectionKey parent{target.section.tariff, under ? target.section.sect_id : target.parent_id};
    const int level = target.level + (under ? 1 : 0);
    if (target.revision_id == 0) {
        return PasteIntoTariff(desktop, copy, parent, level);
    }
    if (!PasteIntoFiling(desktop, copy, parent, level, target)) {
        return std::nullopt;
    }
    return std::vector<ApprovedRow>();
}

}  // namespace zq
