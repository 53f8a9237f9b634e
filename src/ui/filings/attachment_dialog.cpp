/*
 * Asks for a comment and an access level, then appends a new attachment or describes the given
 * one. Whether `existing` was passed decides which, once, when the button is made. The dialog
 * accepts only if that call succeeds, and otherwise stays open with its input.
 */
#include "ui/filings/attachment_dialog.h"

#include "ui/widgets/pickers.h"

namespace zq {

NEWATTACH::NEWATTACH(Workspace& workspace, FilingKey filing, const std::optional<AttachmentRow>& existing)
    : form_entry(workspace, filing.tariff, kName, "Naming Section") {
    const AttachmentRow shown = existing.value_or(AttachmentRow());
    attachment = {filing, shown.file_id};
    txtComment->setText(shown.inc_comment);
    ListPrivilegeCategories(cboAccess, desktop);
    // findData gives -1 for a category that is not listed. The box then has no choice, and
    // Access() returns an empty string.
    cboAccess->setCurrentIndex(cboAccess->findData(shown.priv_cat.trimmed()));
    MarkModifiedBy({txtComment, cboAccess});

    QPushButton* btnSave = existing
                               ? MakeDefaultButton("btnSave", "&Save", [this] { Describe(); })
                               : WithTip("Save this information and continue to File selection",
                                         MakeDefaultButton("btnSave", "C&ontinue", [this] { Append(); }));
    Arrange(Labelled({{"Comment for &File:", txtComment}, {"&Access:", cboAccess}}),
            {btnSave, MakeCloseButton("&Cancel")}, {520, 0});
}

void NEWATTACH::Append() {
    if (const auto added = AppendAttachment(desktop, attachment.filing, txtComment->text(), Access())) {
        // Result() must name the row just added, not the provisional key from the constructor.
        attachment = *added;
        Accept();
    }
}

void NEWATTACH::Describe() {
    if (DescribeAttachment(desktop, attachment, txtComment->text(), Access())) {
        Accept();
    }
}

}  // namespace zq
