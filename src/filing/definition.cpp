/*
 * Creates, redefines and deletes filings, and adds or removes their option letters. The changes to
 * a stored filing run through a guard that passes in the row as it is stored, and the lambda
 * answers with a refusal to show or an empty one to go ahead. Redefining and deleting check the
 * filing once before any question, to spare the user a pointless one, and again inside the guard,
 * because the row may change while a dialog is open. A filing's docket is never taken from the
 * dialog: it is looked up from the associated filing at each store.
 */
#include "filing/definition.h"

#include "filing/filing_guard.h"
#include "filing/filing_lists.h"
#include "filing/filing_tags.h"
#include "framework/tags.h"
#include "tariff/filing_records.h"
#include "tariff/lookups.h"
#include "tariff/tariff_options.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

const Message kNotBaselined{"Cannot Create New Revision",
                            "   The currently selected Tariff has not been baslined with\n"
                            "ZEMB. Additional revisions cannot be created until after the\n"
                            "Tariff has been baselined.",
                            Icon::Information};
// Shared by two callers: CreateFiling when a baselined tariff still gets no new revision, and
// RedefineFiling when the filing's row is locked.
const Message kNotSaved{"Data not Saved", "Could not update data. Currently in use by someone else",
                        Icon::Information};
const Message kRedefinedMeanwhile{"Data not Saved",
                                  "Someone else has changed the type or the associated filing meanwhile.\n"
                                  "Please close this window and click \"ReDefine\" again.",
                                  Icon::Information};
const Message kChangeType{
    "Attempt to Change Submission Type",
    "   You have changed the type of submission. By doing this, all system-defined \n"
    "supporting documents (attachments) will be removed, and a new list will be \n"
    "generated. This means documents will need to be \"re-attached\" to the associated \n"
    "item. This will not affect sections being revised - only attachments.\n\n"
    "Do you want to proceed?\n"
    "          Click \"Yes\" to attempt to change submission type\n"
    "          Click \"No\" to revert to previous setting",
    Icon::Question};
const Message kTypeNotChanged{"Could not Change Filing Type",
                              "   The Filing type could not be changed. Another user may currently be\n"
                              "accessing one of the attachments, or another process may be modifying an\n"
                              "attachment item. Data will not be saved, but you may try again if desired.",
                              Icon::Stop};
const Message kLinksDeleted{"Linked Filings Deleted",
                            "   The associated Filing has been changed. All sections that were linked\n"
                            "to the previously selected Filing have been deleted.",
                            Icon::Information};
const Message kChangeAssociation{"Changing Associated Filing",
                                 "   If the associated Filing is changed, all sections currently listed\n"
                                 "for this Filing will be removed. Do you want to proceed?\n\n"
                                 "Click \"Yes\" to remove sections\n"
                                 "Click \"No\" to leave the associated Filing as is",
                                 Icon::Question};
const Message kDelete{"Deleting Revision",
                      "  This will delete everything in the selected revision. Are you\n"
                      "sure you want to continue?\n\n"
                      "    Click \"Yes\" to delete\n    Click \"No\" to cancel",
                      Icon::Question};
// Only the body of the message, since ChangeOptions puts the title of the command in use above it.
constexpr auto kOptionsNotOpen =
    "   The currently selected Revision cannot be modified. The status\n"
    "shows it is not \"open\" (available) for editing\n";

// The one list of contact fields, each paired with its default. Both Redefined and
// FillDefaultContacts walk it, so a pair added here is copied on redefinition and filled from the
// defaults alike.
constexpr std::pair<QString FilingRow::*, QString DefaultContacts::*> kContacts[] = {
    {&FilingRow::poc_name, &DefaultContacts::pocName},
    {&FilingRow::poc_phone, &DefaultContacts::pocPhone},
    {&FilingRow::poc_email, &DefaultContacts::pocEmail},
    {&FilingRow::auth_name, &DefaultContacts::authName},
    {&FilingRow::auth_title, &DefaultContacts::authTitle},
    {&FilingRow::signer_email, &DefaultContacts::authEmail},
};

/// A filing that follows up another one goes under that one's docket.
QString AssociatedDocket(Container& database, const FilingRow& definition) {
    // The earlier filing is sought within the same tariff. When none is found the result is empty,
    // and callers store that too, so dropping an association also drops the docket that came with
    // it.
    const auto associated = FindFiling(database, {definition.Tariff(), definition.assoc_rev});
    return associated ? associated->ZEMB_docket.trimmed() : QString();
}

/// The other fields and tags, such as the options and the fee, may have changed while the dialog was open.
FilingRow Redefined(FilingRow stored, const FilingRow& definition) {
    // Starts from the stored row and copies over only what the dialog edits, so the remaining
    // fields keep their latest values.
    stored.revision_title = definition.revision_title;
    stored.filing_comment = definition.filing_comment;
    stored.submission_type = definition.submission_type;
    stored.assoc_rev = definition.assoc_rev;
    for (const auto& [field, ignored] : kContacts) {
        stored.*field = definition.*field;
    }
    // misc_other packs several tags into one string. Replacing these three one at a time keeps the
    // other tags as stored, where copying the whole string would put back old values.
    for (const char* tag : {kCancelDateTag, kAssociatedFilingTag, kSuspendAnswerTag}) {
        stored.misc_other = TagAdd(tag, TagGet(tag, definition.misc_other), stored.misc_other);
    }
    return stored;
}

bool ReplaceAttachments(Container& database, FilingKey filing, int type) {
    // All attachment rows are locked before the list is replaced. If the lock is not obtained,
    // ChangeSubType is not called and the old list stays.
    const auto held =
        database.LockRows(AttachmentRow::kTable, database.RecNos(AttachmentRow::kTable, Of(filing)));
    return held && ChangeSubType(database, filing, type);
}

Refusal WhyNotDeletable(const std::optional<FilingRow>& filing) {
    if (!filing) {
        return FilingGone();
    }
    // Tested ahead of the check for Open, which such a filing would also fail, but with advice to
    // withdraw it from ZEMB instead of deleting the tariff.
    if (filing->revision_status == StatusCode::NotBaselined) {
        return Message{"Cannot Delete Special Revision",
                       "  This revision is a special type. It cannot be deleted. The\n"
                       "complete Tariff should be deleted instead."};
    }
    if (filing->revision_status != StatusCode::Open) {
        return Message{"Cannot Delete Revision",
                       "   The currently selected Revision is already at ZEMB. It cannot\n"
                       "be deleted. If the Revision is no longer desired, it will have to be\n"
                       "\"withdrawn\" from ZEMB.\n",
                       Icon::Information};
    }
    return {};
}

/// `change` works on the stored letters, and gives the reason when it refuses.
bool ChangeOptions(Desktop& desktop, FilingKey filing, const QString& refusalTitle,
                   const std::function<QString(QStringList&)>& change) {
    const auto store = [&](const FilingRow& stored) -> Refusal {
        QStringList options = OptionsOf(stored);
        // `change` may already have altered the list when it refuses. That does no harm, as
        // `options` is a local copy and is written back only when the reason is empty.
        if (const QString reason = change(options); !reason.isEmpty()) {
            return Message{refusalTitle, reason, Icon::Information};
        }
        // Stored as one comma-separated text: options A, B and C become "A,B,C".
        desktop.Database().Update(FilingRow::kTable, AtRow(stored.recno),
                                  {{"avail_options", options.join(',')}});
        return {};
    };
    return ChangeOpenFiling(desktop, filing, store,
                            {.filed = {refusalTitle, kOptionsNotOpen, Icon::Information}});
}

}  // namespace

// Motion, compliance, withdrawal, report and amendment types are the ones that can name an earlier
// filing.
bool TakesAssociatedFiling(const FilingTypes& types, int type) {
    return types.IsMotionRevision(type) || types.IsComplianceRevision(type) ||
           types.IsWithdrawRevision(type) || types.IsReportRevision(type) || types.IsAmendRevision(type);
}

// The association is held twice, as a field and as a tag, and this keeps the two in step. For an
// earlier filing 12 the tag gets "12"; for 0 or less it gets an empty value.
void Associate(FilingRow& definition, int earlier) {
    definition.assoc_rev = earlier;
    definition.misc_other = TagAdd(kAssociatedFilingTag, earlier > 0 ? QString::number(earlier) : QString(),
                                   definition.misc_other);
}

bool FillDefaultContacts(Container& database, FilingRow& definition) {
    const DefaultContacts defaults = ReadDefaultContacts(database, definition.Tariff());
    bool filled = false;
    for (const auto& [field, standard] : kContacts) {
        // Fills only a blank field, and only from a default that has text. A field of mere spaces
        // counts as blank, so it is replaced, while anything the user typed stays. The result
        // tells whether at least one field changed.
        if ((definition.*field).trimmed().isEmpty() && !(defaults.*standard).trimmed().isEmpty()) {
            definition.*field = defaults.*standard;
            filled = true;
        }
    }
    return filled;
}

// An early check that tells the user why no filing can be made. It reserves nothing, so
// CreateFiling reads the status again in its transaction.
bool CanCreateFiling(Desktop& desktop, TariffKey tariff) {
    const StatusCode status = TariffGetStatus(desktop, tariff);
    desktop.app.Write2Log(QString("Resp - %1Tariff - %2Tariff Status: %3")
                              .arg(tariff.respondent_id)
                              .arg(tariff.tariff_id)
                              .arg(static_cast<int>(status)));
    if (status != StatusCode::BaselineAccepted) {
        desktop.prompter.Tell(kNotBaselined);
    }
    return status == StatusCode::BaselineAccepted;
}

std::optional<FilingKey> CreateFiling(Desktop& desktop, FilingRow definition) {
    Container& database = desktop.Database();
    // Lives outside the transaction so that the message afterwards can tell a tariff that is not
    // baselined from a write that failed.
    bool baselined = true;
    const bool created = database.Transact([&] {
        baselined = GetTariffStatus(database, definition.Tariff()) == StatusCode::BaselineAccepted;
        definition.ZEMB_docket = AssociatedDocket(database, definition);
        // The order matters: the attachment list is made for definition.Filing(), which is read
        // only after CreateNewRevision has run. A step that fails stops those after it.
        return baselined && CreateNewRevision(database, definition.Tariff(), definition) &&
               ChangeSubType(database, definition.Filing(), definition.submission_type);
    });
    if (created) {
        return definition.Filing();
    }
    // A lost lock file has been told of, in the one message that says what to do.
    if (!baselined || !database.IsLockFileLost()) {
        desktop.prompter.Tell(baselined ? kNotSaved : kNotBaselined);
    }
    return {};
}

std::optional<FilingRow> FilingToRedefine(Desktop& desktop, FilingKey filing) {
    auto stored = FindFiling(desktop.Database(), filing);
    // The returned row is the starting point for an edit. RedefineFiling calls this again for its
    // check and its message, and discards the row.
    if (stored && IsUnsent(stored->revision_status)) {
        return stored;
    }
    desktop.prompter.Tell(stored ? FilingAlreadyFiled() : FilingGone());
    return {};
}

// `original` holds the type and association that the edit began with, and `definition` what the
// user wants now. The stored row must still agree with `original` on those two, or nothing is
// saved.
Redefinition RedefineFiling(Desktop& desktop, const FilingRow& original, const FilingRow& definition) {
    const FilingKey filing = definition.Filing();
    if (!FilingToRedefine(desktop, filing)) {
        return Redefinition::Refused;
    }
    const bool changesType = definition.submission_type != original.submission_type;
    if (changesType && !desktop.prompter.Confirm(kChangeType, Answer::No)) {
        return Redefinition::TypeChangeDeclined;
    }

    Container& database = desktop.Database();
    bool unlinked = false;
    const auto store = [&](const FilingRow& stored) -> Refusal {
        const ScopedProgress progress(desktop.prompter, "Updating Filing Data...");
        // Type and association decide which attachments and sections get removed, so a stale view
        // of them must not go through. If the edit began with association 7 and the row now holds
        // 9, it is refused. Other edited fields are not compared, and the dialog's values replace
        // the stored ones.
        if (stored.submission_type != original.submission_type || stored.assoc_rev != original.assoc_rev) {
            return kRedefinedMeanwhile;
        }
        // Done before sections are deleted or the row is saved, so that failing to lock the
        // attachments leaves both as they were.
        if (changesType && !ReplaceAttachments(database, filing, definition.submission_type)) {
            return kTypeNotChanged;
        }
        unlinked =
            definition.assoc_rev != stored.assoc_rev && database.Exists(ProposedRow::kTable, Of(filing));
        // Only sections linked to the former filing go. Changing the association from 7 to 9
        // deletes those with linked_rev 7 and leaves the others. With no former association there
        // is nothing to unlink.
        if (unlinked && stored.assoc_rev > 0) {
            database.Delete(ProposedRow::kTable, Of(filing).And("linked_rev = ?", stored.assoc_rev));
        }
        FilingRow changed = Redefined(stored, definition);
        // Looked up from `changed`, not `stored`, because the docket has to follow the new
        // association.
        changed.ZEMB_docket = AssociatedDocket(database, changed);
        database.Save(changed);
        return {};
    };
    if (!ChangeUnsentFiling(desktop, filing, store, {.locked = kNotSaved})) {
        return Redefinition::Refused;
    }
    if (unlinked) {
        desktop.prompter.Tell(kLinksDeleted);
    }
    return Redefinition::Stored;
}

// Returns true when the association may change: either the filing has no sections, and no question
// is needed, or the user agreed and they were deleted. Unlike RedefineFiling, this removes all
// sections of the filing, linked or not. A "No" or a refused change gives false.
bool ClearForNewAssociation(Desktop& desktop, FilingKey filing) {
    if (!desktop.Database().Exists(ProposedRow::kTable, Of(filing))) {
        return true;
    }
    return desktop.prompter.Confirm(kChangeAssociation, Answer::No) &&
           ChangeOpenFiling(desktop, filing, [&](const FilingRow&) -> Refusal {
               desktop.Database().Delete(ProposedRow::kTable, Of(filing));
               return {};
           });
}

bool DeleteFiling(Desktop& desktop, FilingKey filing) {
    if (const Refusal refusal = WhyNotDeletable(FindFiling(desktop.Database(), filing))) {
        desktop.prompter.Tell(*refusal);
        return false;
    }
    return desktop.prompter.Confirm(kDelete, Answer::No) &&
           ChangeFiling(desktop, filing, [&](const FilingRow& stored) -> Refusal {
               // The filing may have been sent while the question was on screen, so the same rules
               // are applied to the row as it is now.
               if (Refusal refusal = WhyNotDeletable(stored)) {
                   return refusal;
               }
               // Sections and attachments are separate rows under the filing's key, so they are
               // deleted along with the filing's own row.
               for (const char* table : {FilingRow::kTable, ProposedRow::kTable, AttachmentRow::kTable}) {
                   desktop.Database().Delete(table, Of(filing));
               }
               return {};
           });
}

bool AddOption(Desktop& desktop, FilingKey filing) {
    return ChangeOptions(desktop, filing, "Cannot Add New Option", [](QStringList& options) -> QString {
        // The next letter follows the last one in the list, whatever its case: after "A,B" comes
        // C, and an empty list starts at A. Gaps are not filled, so "A,C" continues with D. The
        // last entry must hold at least one character.
        const QChar next =
            options.isEmpty() ? QChar('A') : QChar(options.last().back().toUpper().unicode() + 1);
        // After Z the sum gives the character that follows Z in Unicode, which compares greater
        // and ends the series.
        if (next > 'Z') {
            return "   Option Z is the last option that a revision can have.\n";
        }
        options << next;
        return {};
    });
}

bool RemoveLastOption(Desktop& desktop, FilingKey filing) {
    return ChangeOptions(desktop, filing, "Cannot Remove Option", [&](QStringList& options) -> QString {
        if (options.size() <= 1) {
            return "   A revision must have at least 1 option. This last option cannot be deleted.\n";
        }
        // Only the last letter can go, so the earlier ones keep their places, and a later
        // AddOption gives the same letter out again.
        const QString last = options.takeLast();
        // The comparison ignores case, so a section filed under "b" also keeps option B from being
        // removed.
        if (desktop.Database().Exists(ProposedRow::kTable,
                                      Of(filing).And("option_letter = ? COLLATE NOCASE", last))) {
            return "   A section is currently being revised under the last option (" + last +
                   ").\nTo delete an option all sections of that option must be removed.\n";
        }
        return {};
    });
}

}  // namespace zq
