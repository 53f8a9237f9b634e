#pragma once

#include "ui/widgets/form_entry.h"

namespace zq {

/// Sends the database to ZEMB's support, or fetches their corrected one. It is accepted after the latter,
/// which leaves the database closed.
class SENDDB final : public base_form {
public:
    static constexpr auto kName = "SENDDB";

    explicit SENDDB(Workspace& workspace);

private:
    [[nodiscard]] Piece SendingPage();
    [[nodiscard]] Piece RetrievingPage();
    void Send();
    void Retrieve();
    void PostMessage(const QString& text);

    QLineEdit* const txtName = MakeTextBox("txtName");
    QLineEdit* const txtEmail = MakeTextBox("txtEmail");
    QLineEdit* const txtPhone = MakeTextBox("txtPhone");
    QPlainTextEdit* const edtNotes = MakeEditBox("edtNotes");
    QSpinBox* const txtFileNumber = MakeSpinner("txtFileNumber", 0, 999'999);
    QLineEdit* const txtStatus = MakeInfoBox("txtStatus");
};

}  // namespace zq
