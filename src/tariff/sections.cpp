#include "tariff/sections.h"

#include <algorithm>

#include "tariff/id_counters.h"
#include "tariff/section_numbers.h"
#include "tariff/tariffs.h"
#include "tariff/tree_paths.h"

namespace zq {
namespace {

const Message kRenumberingAborted{"Section Renumbering Aborted",
                                  "  The section number could not be changed at this time. Another user\n"
                                  "may be accessing the section or one of the effected sub-sections.\n",
                                  Icon::Stop};
const Message kBumpLocked{"Cannot perform number 'bump' function",
                          "   It appears someone may be accessing data in the Tariff. To \"bump\" section\n"
                          "numbers can affect large portions of Tariff data. Therefore, no one should\n"
                          "editing Tariff data when this function is performed.\n"
                          "   You can try to apply the change again, but you should ensure no one else\n"
                          "is currently editing data.",
                          Icon::Stop};
const Message kBumpBelowOne{"Cannot 'bump' numbers to Negative values",
                            "   A value was specified which would result in a negative section number.\n"
                            "Please re-enter the value so this will not occur.\n",
                            Icon::Stop};

struct NumberChange {
    QString from;
    QString to;
};
/// By section id.
using NumberChanges = QHash<int, NumberChange>;

/// A descendant follows its ancestor only where its number begins with the ancestor's old one.
QString NumberAfter(const ApprovedRow& row, const NumberChanges& changes) {
    if (changes.contains(row.sect_id)) {
        return changes[row.sect_id].to;
    }
    for (const QStringView step : QStringView(row.tree_str).split('\\')) {
        const auto change = changes.find(step.toInt());
        if (change != changes.end() && row.sect_num.startsWith(change->from)) {
            return change->to + row.sect_num.mid(change->from.size());
        }
    }
    return row.sect_num;
}

void Renumber(Container& database, const std::vector<ApprovedRow>& rows, const NumberChanges& changes) {
    for (const ApprovedRow& row : rows) {
        if (const QString number = NumberAfter(row, changes); number != row.sect_num) {
            database.Update(ApprovedRow::kTable, AtRow(row.recno), {{"sect_num", number}});
        }
    }
}

/// The rows of a section, of its siblings and of all their descendants: at the top level, the whole tariff.
Where FamilyRows(Container& database, const ApprovedRow& section) {
    return section.parent_id == 0 ? Of(section.Tariff())
                                  : SubtreeRows(database, {section.Tariff(), section.parent_id})
                                        .And("sect_id <> ?", section.parent_id);
}

}  // namespace

ApprovedRow SectionAddNew(Container& database, ApprovedRow section) {
    section.tree_str =
        NewSectionPath(ReadParentLinks(database, section.Tariff()), section.parent_id, section.sect_id);
    section.recno = database.Insert(section);
    return section;
}

QString GetNextSectNum(Container& database, SectionKey parent) {
    const auto children =
        database.Select<ApprovedRow>(Of(parent.tariff).And("parent_id = ?", parent.sect_id));
    if (children.empty()) {
        const auto row = database.First<ApprovedRow>(Of(parent));
        return (row ? row->sect_num.trimmed() : QString()) + "1.";
    }
    QString highest;
    for (const ApprovedRow& child : children) {
        highest = std::max(highest, SectNumExpand(child.sect_num));
    }
    return ShiftLastLevel(SectNumCompress(highest), 1);
}

std::optional<ApprovedRow> AppendSection(Desktop& desktop, SectionKey parent, const QString& title,
                                         const QString& companyNumber) {
    Container& database = desktop.Database();
    ApprovedRow section;
    section.SetTariff(parent.tariff);
    section.parent_id = parent.sect_id;
    section.sect_title = title;
    section.sect_alt_num = companyNumber;
    Refusal refusal;
    const bool added = database.Transact([&] {
        section.sect_num = GetNextSectNum(database, parent);
        if (!IsEditedInPlace(database, parent.tariff)) {
            refusal = NoLongerEditableMessage();
        } else if (parent.sect_id != 0 && !database.Exists(ApprovedRow::kTable, Of(parent))) {
            refusal = SectionNotFoundMessage();
        } else if (HasLevelTooHigh(section.sect_num)) {
            refusal = InvalidNumberMessage();
        } else if (const auto id = GetNewID(database, parent.tariff, IdCounter::Section)) {
            section.sect_id = *id;
            section = SectionAddNew(database, section);
            return true;
        }
        return false;
    });
    // A lost lock file has been told of, in the one message that says what to do.
    if (!added && !refusal && !database.IsLockFileLost()) {
        refusal = {"Section Not Added",
                   "   The new section could not be given its id: a colleague is adding a section\n"
                   "at this moment, or the tariff has used up its ids. Please try again.",
                   Icon::Exclamation};
    }
    if (refusal) {
        desktop.prompter.Tell(*refusal);
    }
    return added ? std::optional(section) : std::nullopt;
}

Message SectionNotFoundMessage() {
    return {"Process Cancelled", "   Selected Section not found in data", Icon::Stop};
}

Message VersionGoneMessage() {
    return {"Section not Found", "   This version of the section is no longer part of the tariff.",
            Icon::Information};
}

int SubtreeSize(Container& database, SectionKey section) {
    return database.Count(ApprovedRow::kTable, SubtreeRows(database, section));
}

bool SectionDelete(Desktop& desktop, SectionKey section) {
    Container& database = desktop.Database();
    const bool deleted = database.Transact([&] {
        const auto row = database.First<ApprovedRow>(Of(section));
        if (!row || !IsEditedInPlace(database, section.tariff)) {
            return false;
        }
        // No colleague may be at work on the family, but only the subtree changes, so only its rows are held,
        // by the write. At the top level the family is the whole tariff, whose rows are then read only when a
        // colleague holds some row of the table.
        return database.AreFree(ApprovedRow::kTable, FamilyRows(database, *row)) &&
               database.Delete(ApprovedRow::kTable, SubtreeRows(database, section)) > 0;
    });
    // A lost lock file has been told of, in the one message that says what to do.
    if (!deleted && !database.IsLockFileLost()) {
        desktop.prompter.Tell({"Data Access for Deletion Denied",
                               "  Could not continue with deletion. Data may be in use\n"
                               "by someone else. Please try again later.",
                               Icon::Stop});
    }
    return deleted;
}

bool SectionRenumber(Desktop& desktop, SectionKey section, const QString& number) {
    if (HasLevelTooHigh(number)) {
        desktop.prompter.Tell(InvalidNumberMessage());
        return false;
    }
    Container& database = desktop.Database();
    // Held past the commit, so that the set is given up at once rather than row by row with each write's own.
    std::optional<Lock> lockSet;
    const bool renumbered = database.Transact([&] {
        const ScopedProgress progress(desktop.prompter, "Finding effected sections...");
        const auto subtree = database.Select<ApprovedRow>(SubtreeRows(database, section));
        const auto root = std::ranges::find(subtree, section.sect_id, &ApprovedRow::sect_id);
        if (root == subtree.end() || !IsEditedInPlace(database, section.tariff)) {
            return false;
        }
        progress.Show("Checking access to effected sections...");
        std::vector<RecNo> rows;
        std::ranges::transform(subtree, std::back_inserter(rows), &ApprovedRow::recno);
        lockSet = database.LockRows(ApprovedRow::kTable, rows);
        if (!lockSet) {
            return false;
        }
        progress.Show("Updating Section Numbers...");
        Renumber(database, subtree,
                 {{section.sect_id, {WithFinalDot(root->sect_num), WithFinalDot(number)}}});
        return true;
    });
    // A lost lock file has been told of, in the one message that says what to do.
    if (!renumbered && !database.IsLockFileLost()) {
        desktop.prompter.Tell(kRenumberingAborted);
    }
    return renumbered;
}

bool BumpSectionNumbers(Desktop& desktop, TariffKey tariff, const std::vector<int>& siblings, int amount) {
    Container& database = desktop.Database();
    Message refusal = kBumpLocked;
    const auto refuse = [&](const Message& why) {
        refusal = why;
        return false;
    };
    const auto table = database.LockTable(ApprovedRow::kTable);
    const bool bumped = table && database.Transact([&] {
        const auto rows = database.Select<ApprovedRow>(Of(tariff));
        NumberChanges changes;
        for (const int id : siblings) {
            const auto row = std::ranges::find(rows, id, &ApprovedRow::sect_id);
            if (row == rows.end()) {
                return refuse(kRenumberingAborted);
            }
            const QString number = WithFinalDot(row->sect_num);
            const int level = LastLevel(number) + amount;
            if (level <= 0 || level > kHighestLevelValue) {
                return refuse(level <= 0 ? kBumpBelowOne : InvalidNumberMessage());
            }
            changes.insert(id, {number, ShiftLastLevel(number, amount)});
        }
        Renumber(database, rows, changes);
        return IsEditedInPlace(database, tariff) || refuse(kRenumberingAborted);
    });
    // A lost lock file has been told of, in the one message that says what to do.
    if (!bumped && !database.IsLockFileLost()) {
        desktop.prompter.Tell(refusal);
    }
    return bumped;
}

}  // namespace zq
