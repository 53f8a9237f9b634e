#pragma once

#include "tariff/desktop.h"
#include "tariff/records.h"

// The documents that go to ZEMB with a filing. Every change is refused, with a message, once the filing is
// sent or while another desktop holds the row; the caller then shows the list as it is stored.

namespace zq {

struct AttachmentKey {
    FilingKey filing;
    int file_id = 0;
};

/// An attachment as the list shows it.
struct ListedAttachment : AttachmentRow {
    QString text_priv_cat;      ///< The description of its access level.
    bool accessForced = false;  ///< Its definition leaves the user no choice of level.

    /// Whether the user added it. The others come from the filing's type and cannot be edited or removed.
    [[nodiscard]] bool IsUsersOwn() const { return r_att_id == 0; }
    [[nodiscard]] AttachmentKey Key() const { return {Filing(), file_id}; }
};

/// The attachments that the filing's type asks for, and then the user's own.
[[nodiscard]] std::vector<ListedAttachment> ListAttachments(Container& database, FilingKey filing);

/// Whether the content read from a file may be stored. Tells the user when it is empty or blank.
[[nodiscard]] bool AttachValidateFile(Prompter& prompter, const QString& path, const QByteArray& content);

/// Adds an item of the user's own, as yet without a file.
[[nodiscard]] std::optional<AttachmentKey> AppendAttachment(Desktop& desktop, FilingKey filing,
                                                            const QString& comment, const QString& access);
/// Changes the comment and the access level of an item of the user's own.
bool DescribeAttachment(Desktop& desktop, AttachmentKey attachment, const QString& comment,
                        const QString& access);
/// Asks, and then removes an item of the user's own.
bool RemoveAttachment(Desktop& desktop, AttachmentKey attachment);

/// Lets the user pick a file, and stores it in place of any earlier one.
bool AttachFile(Desktop& desktop, AttachmentKey attachment);
/// Stores the standard request for a waiver in place of a file, where the definition allows one.
bool AttachWaiverRequest(Desktop& desktop, AttachmentKey attachment);
/// Asks, and then removes the file but keeps the item.
bool RemoveAttachedFile(Desktop& desktop, AttachmentKey attachment);
/// Opens a copy of the stored file with the program for its type. Does nothing without a file.
void OpenAttachedFile(Desktop& desktop, AttachmentKey attachment);

/// Sets the access level ("P", "B", "M", "X" or none) of one attachment, or of all. Forced levels stay.
bool SetAttachmentAccess(Desktop& desktop, AttachmentKey attachment, const QString& access);
bool SetAllAttachmentAccess(Desktop& desktop, FilingKey filing, const QString& access);

}  // namespace zq
