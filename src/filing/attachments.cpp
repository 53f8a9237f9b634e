/*
 * Keeps the list of documents belonging to a filing: reading it with display details, adding and
 * removing items, storing or clearing file content and setting access levels. Each change goes
 * through ChangeUnsentFiling, which hands back whether it went through. Changes to an existing
 * item reach it by way of ChangeAttachment, mostly from SetFields, with the rule for who may
 * change what written as a condition on the row. Questions and file reading come before the
 * guarded change starts, so nothing is written when the user cancels.
 */
#include "filing/attachments.h"

#include <QFileInfo>

#include <algorithm>

#include "filing/filing_guard.h"
#include "platform/os/error.h"
#include "platform/os/files.h"
#include "tariff/id_counters.h"
#include "tariff/pick_lists.h"
#include "tariff/section_files.h"

namespace zq {
namespace {

constexpr auto kTable = AttachmentRow::kTable;
// Serves both as a condition and as a sort key. Sorted on, it is 0 for items of the filing's type
// and 1 for the user's own, so the latter come last. A null r_att_id counts as 0.
constexpr auto kUsersOwn = "ifnull(r_att_id, 0) = 0";
// A level is free unless the item's definition sets a non-blank one. A null or all-blank setaccess
// does not match the inner query, so it leaves the level free, as does an item without a
// definition.
constexpr auto kAccessIsFree =
    "NOT EXISTS (SELECT 1 FROM ZQ_S0_ATT_DEFS WHERE att_id = r_att_id AND trim(setaccess) <> '')";

Where Of(AttachmentKey attachment) {
    return Of(attachment.filing).And("file_id = ?", attachment.file_id);
}

/// `write` gives the number of rows that it changed.
bool ChangeAttachment(Desktop& desktop, AttachmentKey attachment, const std::function<int()>& write) {
    return ChangeUnsentFiling(desktop, attachment.filing, [&](const FilingRow&) -> Refusal {
        // The condition in the update or delete decides permission, so a count of 0 covers both a
        // vanished row and a row that the condition excludes. One message therefore names both.
        if (write() > 0) {
            return {};
        }
        return Message{"Cannot Change Attachment",
                       "   The item does not allow this change, or someone else has removed it.",
                       Icon::Information};
    });
}

// `allowed` narrows the update to rows that permit this change. Left empty, it adds no condition,
// which is how files are stored on items of either kind.
bool SetFields(Desktop& desktop, AttachmentKey attachment, const Record& fields, const Where& allowed = {}) {
    return ChangeAttachment(desktop, attachment, [&] {
        return desktop.Database().Update(kTable, Of(attachment).And(allowed), fields);
    });
}

// The four fields are written as one set, so the name, path and time stored always belong to the
// content beside them.
Record FileFields(const QString& name, const QString& path, const QByteArray& content,
                  const QDateTime& loaded) {
    return {{"inc_filename", name},
            {"inc_fullfilename", path},
            {"inc_rawdata", content},
            {"inc_time_loaded", loaded}};
}

QByteArray ContentOrNothing(const QString& path) {
    try {
        return ReadFile(path);
    } catch (const Error& error) {
        // A failure meant for the user becomes empty content, which AttachValidateFile then
        // reports in its own message. Other errors carry on upwards.
        if (!error.IsForTheUser()) {
            throw;
        }
        return {};
    }
}

}  // namespace

std::vector<ListedAttachment> ListAttachments(Container& database, FilingKey filing) {
    const auto levels = PrivilegeCategories(database);
    // Fetched once for the whole filing instead of once per item. The binary search below needs
    // these record numbers in ascending order.
    const std::vector<RecNo> free = database.RecNos(kTable, Of(filing).And(kAccessIsFree));
    auto attachments = database.Select<ListedAttachment>(Of(filing).OrderBy(kUsersOwn));
    for (ListedAttachment& attachment : attachments) {
        const auto level = std::ranges::find(levels, attachment.priv_cat, &CodeRow::code_val1);
        // A level that is not among the categories gets an empty description, and the item is
        // still listed.
        attachment.text_priv_cat = level != levels.end() ? level->code_desc : QString();
        attachment.accessForced = !std::ranges::binary_search(free, attachment.recno);
    }
    return attachments;
}

bool AttachValidateFile(Prompter& prompter, const QString& path, const QByteArray& content) {
    if (!EmptyOrNull(content)) {
        return true;
    }
    prompter.Tell({"Cannot Bring in File Data",
                   "   There was a problem trying to bring in the selected file. It may be in use\n"
                   "by another application, or the data may be blank. Please check the file and\n"
                   "try again.\n\nFile: " +
                       path.toLower() + "\n",
                   Icon::Stop});
    return false;
}

std::optional<AttachmentKey> AppendAttachment(Desktop& desktop, FilingKey filing, const QString& comment,
                                              const QString& access) {
    AttachmentRow item;
    item.SetTariff(filing.tariff);
    item.revision_id = filing.revision_id;
    item.inc_comment = comment;
    item.priv_cat = access.trimmed();
    // The number is drawn inside the guarded change, and the lambda writes it into `item` so that
    // the returned key can use it. If no number can be had, nothing is inserted and the caller
    // gets no key.
    const bool added = ChangeUnsentFiling(desktop, filing, [&](const FilingRow&) -> Refusal {
        const ScopedProgress progress(desktop.prompter, "Attaching File");
        const auto id = GetNewID(desktop.Database(), filing.tariff, IdCounter::Attachment);
        if (!id) {
            return FilingInUse();
        }
        item.file_id = *id;
        desktop.Database().Insert(item);
        return {};
    });
    return added ? std::optional(AttachmentKey{filing, item.file_id}) : std::nullopt;
}

bool DescribeAttachment(Desktop& desktop, AttachmentKey attachment, const QString& comment,
                        const QString& access) {
    // An item from the filing's type fails the condition, so neither field changes and the user
    // gets the refusal from ChangeAttachment.
    return SetFields(desktop, attachment,
                     {{"inc_comment", comment.trimmed()}, {"priv_cat", access.trimmed()}}, Where(kUsersOwn));
}

bool RemoveAttachment(Desktop& desktop, AttachmentKey attachment) {
    const Message question{"Remove File",
                           "  Do you want to remove (exclude) this file from the data?\n\n         Name: " +
                               desktop.Database().Get(kTable, "inc_filename", Of(attachment)).ToText() +
                               "\n\nNote: the file will NOT be deleted from your computer. It\n"
                               "will just not be included with the Revision",
                           Icon::Question};
    // Deletes through the same count check as the updates: an item that is not the user's own
    // yields 0 rows and a message.
    const auto remove = [&] { return desktop.Database().Delete(kTable, Of(attachment).And(kUsersOwn)); };
    return desktop.prompter.Confirm(question, Answer::No) && ChangeAttachment(desktop, attachment, remove);
}

bool AttachFile(Desktop& desktop, AttachmentKey attachment) {
    const auto path = desktop.prompter.PickFile({.title = "Select File to Attach"});
    if (!path) {
        return false;
    }
    const QByteArray content = ContentOrNothing(*path);
    return AttachValidateFile(desktop.prompter, *path, content) &&
           SetFields(desktop, attachment,
                     FileFields(QFileInfo(*path).fileName(), *path, content, desktop.clock.Now()));
}

bool AttachWaiverRequest(Desktop& desktop, AttachmentKey attachment) {
    const QByteArray request =
        "This requirement is either not applicable, or the filing company has requested a waiver of this "
        "filing requirement.  Please see the transmittal letter.";
    // This path is only recorded with the item. The content comes from the text above, and no file
    // is written here.
    const QString path = desktop.app.Path("temp") + "/waiver_request";
    return SetFields(desktop, attachment,
                     FileFields("Waiver_Request.txt", path, request, desktop.clock.Now()),
                     Where("r_okwaive"));
}

bool RemoveAttachedFile(Desktop& desktop, AttachmentKey attachment) {
    const Message question{"Removing File Data",
                           "  This will remove the file data from the system. The item\n"
                           "will remain. Note that this does not delete the original\n"
                           "file. It only removes the file data which was copied into\n"
                           "the Vorpash database.\n\n"
                           "   Do you want to remove the data?\n"
                           "      Click \"Yes\" to remove the data\n"
                           "      Click \"No\" to cancel",
                           Icon::Question};
    // Empty values in all four fields clear the file, while the row keeps its comment and access
    // level. OpenAttachedFile then finds no content and does nothing.
    return desktop.prompter.Confirm(question, Answer::No) &&
           SetFields(desktop, attachment, FileFields({}, {}, {}, {}));
}

void OpenAttachedFile(Desktop& desktop, AttachmentKey attachment) {
    const auto stored = desktop.Database().First<AttachmentWithData>(Of(attachment));
    if (stored && !stored->inc_rawdata.isEmpty()) {
        ViewStoredFile(desktop, stored->inc_filename, stored->inc_rawdata);
    }
}

bool SetAttachmentAccess(Desktop& desktop, AttachmentKey attachment, const QString& access) {
    return SetFields(desktop, attachment, {{"priv_cat", access.trimmed()}}, Where(kAccessIsFree));
}

bool SetAllAttachmentAccess(Desktop& desktop, FilingKey filing, const QString& access) {
    return ChangeUnsentFiling(desktop, filing, [&](const FilingRow&) -> Refusal {
        // The row count is ignored here, unlike for a single attachment: a filing whose levels are
        // all forced changes nothing and still counts as a success.
        desktop.Database().Update(kTable, Of(filing).And(kAccessIsFree), {{"priv_cat", access.trimmed()}});
        return {};
    });
}

}  // namespace zq
