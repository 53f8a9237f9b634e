/*
 * Changes which sections a filing holds, and sets dates and the ProForma status on many at once.
 * Removing and linking take effect whole or not at all, while the dates and the toggle go through
 * ChangeFreeSections, which changes the rows it can get and reports that some were left. All four
 * write through ChangeOpenFiling, so nothing changes in a filing that is no longer open. Questions
 * come before the transaction and notices after it.
 */
#include "filing/filing_sections.h"

#include "filing/filing_guard.h"
#include "filing/filing_tags.h"
#include "framework/tags.h"
#include "tariff/filing_types.h"
#include "tariff/tree_paths.h"

namespace zq {
namespace {

constexpr auto kTable = ProposedRow::kTable;
constexpr auto kLinkedOption = "A";

const Message kRemoveSection{"Removing Revision Section",
                             "  This will remove this section from the revision. The section will not\n"
                             "be deleted from the accepted baseline.\n\n"
                             "    Click \"Yes\" to delete\n    Click \"No\" to cancel",
                             Icon::Question};
const Message kRemoveSubsections{
    "Remove all Sub-sections",
    "   There are subsections that have been placed under the section about to be\n"
    "deleted. All these sections will be deleted as well. Do you want to continue?\n\n"
    "Click \"Yes\" to remove all related sections\nClick \"No\" to cancel the deletion",
    Icon::Question};
const Message kSectionEdited{"Cannot Delete Section",
                             "   The section could not be deleted. It appears it is currently\nbeing edited.",
                             Icon::Stop};
const Message kSubtreeEdited{
    "Could not Delete Sections",
    "   Could not delete data. It appears someone may have the section (or a subsection)\n"
    "open in an editing session.",
    Icon::Stop};
const Message kNotLinked{"Cannot show Section List",
                         "  This Filing has not yet been linked to a previous filing. Please use the \n"
                         "ReDefine button on the Revision List Tab and pick an \"Associated Revision\"\n"
                         "This is required before the list of available sections can be shown.",
                         Icon::Information};
const Message kSomeNotAdded{
    "Some Sections not Added",
    "    One or more of the selected sections was already linked to another revision \n"
    "(or already in this revision). Those were sections were not duplicated again in\nin the list.",
    Icon::Information};
const Message kDatesIncomplete{"Section Update Incomplete",
                               "  One or more of the sections could not be updated with the effective\n"
                               "date. The section is most likely being edited by someone else. The\n"
                               "process can be performed again later if desired.",
                               Icon::Information};
const Message kToggleIncomplete{"Section Update Incomplete",
                                "  One or more of the sections could not be changed. The section is most\n"
                                "likely being edited by someone else, or has been removed.",
                                Icon::Information};

// Turns a row of the associated filing into an open one of this filing. Its origin is recorded
// twice, in the linked columns and as tags in misc_other.
WithText<ProposedRow> LinkedCopy(WithText<ProposedRow> row, FilingKey filing) {
    // The origin must be read before revision_id and option_letter are overwritten below. Section
    // 12 in option B of filing 7 gets linked_rev 7, linked_sect 12 and linked_opt B, and then
    // stands in option A.
    row.linked_rev = row.revision_id;
    row.linked_sect = row.sect_id;
    row.linked_opt = row.option_letter;
    row.misc_other = TagAdd(kLinkedSectionTag, QString::number(row.linked_sect), row.misc_other);
    row.misc_other = TagAdd(kLinkedOptionTag, row.linked_opt, row.misc_other);
    row.misc_other = TagAdd(kLinkedFilingTag, QString::number(row.linked_rev), row.misc_other);
    row.revision_id = filing.revision_id;
    row.option_letter = kLinkedOption;
    row.sect_status = StatusCode::Open;
    row.ZEMB_order = row.docket = QString();
    row.issuance_date = {};
    row.stat_done = row.fielddone = row.updated_sect = {};
    return row;
}

/// Runs `change` on those of the sections that nobody else holds; it gives the number that it has changed.
void ChangeFreeSections(Desktop& desktop, FilingKey filing, const std::vector<ProposedRow>& sections,
                        const Message& incomplete, const std::function<int(const Where&)>& change) {
    if (sections.empty()) {
        return;
    }
    std::vector<RecNo> rows(sections.size());
    std::ranges::transform(sections, rows.begin(), &ProposedRow::recno);
    // The locks are taken before the transaction, so a row that another desktop holds is left out
    // instead of failing the whole change.
    HeldRows held = desktop.Database().LockFreeRows(kTable, rows);
    // A lost lock file has been told of, in the one message that says what to do.
    if (desktop.Database().IsLockFileLost()) {
        return;
    }
    int changed = 0;
    const bool done = ChangeOpenFiling(desktop, filing, [&](const FilingRow&) -> Refusal {
        // The condition on the filing also leaves out a row that has ceased to belong to it.
        changed = change(Of(filing).And(Where::In("recno", held.rows)));
        return {};
    });
    // Let go before the message, which waits for the user while colleagues would still find the
    // rows locked.
    held.locks.clear();
    // With five sections chosen and one held elsewhere, changed is 4 and the user is told. When
    // the transaction failed, ChangeOpenFiling has already dealt with the message.
    if (done && changed < std::ssize(sections)) {
        desktop.prompter.Tell(incomplete);
    }
}

}  // namespace

bool RemoveFromFiling(Desktop& desktop, const ProposedRow& section) {
    if (!desktop.prompter.Confirm(kRemoveSection, Answer::No)) {
        return false;
    }
    Container& database = desktop.Database();
    // Limits everything to one option: the same section in another option of the filing stays.
    const Where option = Of(section.Filing()).And("option_letter = ?", section.option_letter);
    // The section is kept out by its id, so that it cannot count as its own subsection.
    const Where subsections = option.And(InSubtree(section.Section())).And("sect_id <> ?", section.sect_id);
    const bool hasSubsections = database.Exists(kTable, subsections);
    if (hasSubsections && !desktop.prompter.Confirm(kRemoveSubsections, Answer::No)) {
        return false;
    }
    const auto remove = [&](const FilingRow&) -> Refusal {
        const ScopedProgress progress(desktop.prompter, "Removing Section");
        // A colleague may have added the first subsection since the user was asked.
        if (database.Delete(kTable, subsections) > 0 && !hasSubsections) {
            // The refusal undoes the deletion just made, so subsections that the user was not
            // asked about are kept.
            return kSubtreeEdited;
        }
        database.Delete(kTable, option.And("sect_id = ?", section.sect_id));
        return {};
    };
    return ChangeOpenFiling(desktop, section.Filing(), remove,
                            {.locked = hasSubsections ? kSubtreeEdited : kSectionEdited});
}

bool CanLinkSections(Prompter& prompter, const FilingRow& filing) {
    if (filing.assoc_rev <= 0) {
        prompter.Tell(kNotLinked);
    }
    return filing.assoc_rev > 0;
}

bool LinkSections(Desktop& desktop, FilingKey filing, const std::vector<ProposedRow>& originals) {
    Container& database = desktop.Database();
    bool passedOver = false;
    const bool done = ChangeOpenFiling(desktop, filing, [&](const FilingRow& stored) -> Refusal {
        const ScopedProgress progress(desktop.prompter,
                                      "Bringing in sections from linked Revision. Please wait.");
        // Taken from the stored row, as the filing may have been given another associated filing
        // since the list was shown.
        const FilingKey associated{filing.tariff, stored.assoc_rev};
        for (const ProposedRow& chosen : originals) {
            // Reads the original again, now with its text. If it is gone or no longer in the
            // associated filing, the whole linking is refused, including copies already inserted.
            const auto original =
                database.First<WithText<ProposedRow>>(AtRow(chosen.recno).And(Of(associated)));
            if (!original) {
                return FilingInUse();
            }
            // A section is present if it was linked before or if its id already stands in the
            // option that copies go to. The original's own option plays no part: choosing section
            // 12 from both A and B adds one copy and reports the other as not added.
            const Where present("(linked_sect = ? OR (sect_id = ? AND option_letter = ?))", chosen.sect_id,
                                chosen.sect_id, kLinkedOption);
            if (database.Exists(kTable, Of(filing).And(present))) {
                passedOver = true;
            } else {
                database.Insert(LinkedCopy(*original, filing));
            }
        }
        return {};
    });
    if (done && passedOver) {
        desktop.prompter.Tell(kSomeNotAdded);
    }
    return done;
}

bool CanProposeDate(Desktop& desktop, const FilingRow& filing, QDate date) {
    const auto refuse = [&](const QString& what) {
        desktop.prompter.Tell({"Invalid Effective Date",
                               "   " + what + " is not allowed. Please enter\na valid effective date"});
        return false;
    };
    // Must come first: an invalid QDate sorts before every valid one, so it would be called a past
    // date, or pass for a compliance filing.
    if (!date.isValid()) {
        return refuse("A blank date");
    }
    // An order of ZEMB can reach back in time, and so can the filing that complies with it.
    if (date < desktop.clock.Today() &&
        !FilingTypes(desktop.Database()).IsComplianceRevision(filing.submission_type)) {
        return refuse("A date in the past");
    }
    return true;
}

void SetProposedDates(Desktop& desktop, FilingKey filing, const std::vector<ProposedRow>& sections,
                      QDate date) {
    ChangeFreeSections(desktop, filing, sections, kDatesIncomplete, [&](const Where& rows) {
        return desktop.Database().Update(kTable, rows,
                                         {{"effective_date", date}, {"sect_author", desktop.app.cUserID}});
    });
}

void ToggleProForma(Desktop& desktop, FilingKey filing, const std::vector<ProposedRow>& sections) {
    Container& database = desktop.Database();
    ChangeFreeSections(desktop, filing, sections, kToggleIncomplete, [&](const Where& rows) {
        // Noted before the update, after which these rows can no longer be told from the rest.
        const auto proForma = database.RecNos(kTable, rows.And("sect_status = ?", StatusCode::ProForma));
        // Covers all the rows, so its count alone is the number of sections changed. Of three
        // sections with one ProForma, all become ProForma, the noted one then goes back to Open,
        // and the result is 3.
        const int changed = database.Update(kTable, rows, {{"sect_status", StatusCode::ProForma}});
        database.Update(kTable, Where::In("recno", proForma), {{"sect_status", StatusCode::Open}});
        return changed;
    });
}

}  // namespace zq
