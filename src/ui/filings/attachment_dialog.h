#pragma once

#include "filing/attachments.h"
#include "ui/widgets/form_entry.h"

namespace zq {

/// The comment and the access level of an attachment of the user's own: a new one, or the one given.
class NEWATTACH final : public form_entry {
public:
    static constexpr auto kName = "NEWATTACH";

    NEWATTACH(Workspace& workspace, FilingKey filing, const std::optional<AttachmentRow>& existing = {});

    [[nodiscard]] AttachmentKey Result() const { return attachment; }

private:
    void Append();
    void Describe();
    [[nodiscard]] QString Access() const { return cboAccess->currentData().toString().trimmed(); }

    AttachmentKey attachment;
    QLineEdit* const txtComment = MakeTextBox("txtComment");
    QComboBox* const cboAccess = MakeComboBox("cboAccess");
};

}  // namespace zq
