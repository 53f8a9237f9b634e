/*
 * Shows a DefaultContacts in text boxes and reads it back from them. Each table row ties a box's
 * name and label to its field, and the constructor adds the lines in table order, so one index
 * serves both. The lines only point to the boxes, so Contacts must be called while those still
 * exist.
 */
#include "ui/widgets/contact_boxes.h"

#include "ui/widgets/controls.h"
#include "ui/widgets/layouts.h"

namespace zq {
namespace {

constexpr struct {
    const char* name;
    const char* label;
    QString DefaultContacts::*value;
} kBoxes[] = {
    {"txtPOCName", "POC Name:", &DefaultContacts::pocName},
    {"txtPOCPhone", "POC Phone:", &DefaultContacts::pocPhone},
    {"txtPOCEmail", "POC Email:", &DefaultContacts::pocEmail},
    {"txtAuthName", "Authorizing Name:", &DefaultContacts::authName},
    {"txtAuthTitle", "Authorizing Title:", &DefaultContacts::authTitle},
    {"txtAuthEmail", "Authorizing Email:", &DefaultContacts::authEmail},
};

}  // namespace

ContactBoxes::ContactBoxes(const DefaultContacts& contacts) {
    for (const auto& [name, label, value] : kBoxes) {
        QLineEdit* box = MakeTextBox(name);
        box->setText(contacts.*value);
        lines.push_back({label, box});
    }
}

DefaultContacts ContactBoxes::Contacts() const {
    DefaultContacts contacts;
    for (size_t line = 0; line < lines.size(); ++line) {
        // The cast holds because the constructor puts a QLineEdit into every line.
        contacts.*kBoxes[line].value = static_cast<QLineEdit*>(lines[line].piece.widget)->text().trimmed();
    }
    return contacts;
}

std::vector<Captioned> WithContacts(std::vector<Captioned> lines, const ContactBoxes& contacts) {
    lines.push_back({"", WithTip(ContactBoxes::kPurpose, MakeHeading("Default Contacts", "lblContacts"))});
    std::ranges::copy(contacts.Lines(), std::back_inserter(lines));
    return lines;
}

}  // namespace zq
