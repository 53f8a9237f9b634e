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
    std::vector<Captioned> lines;
    for (const auto& [name, label, value] : kBoxes) {
        QLineEdit* box = MakeTextBox(name);
        box->setText(contacts.*value);
        lines.push_back({label, box});
    }
    setLayout(Labelled(lines));
    layout()->setContentsMargins({});
}

DefaultContacts ContactBoxes::Contacts() const {
    DefaultContacts contacts;
    for (const auto& [name, label, value] : kBoxes) {
        contacts.*value = findChild<QLineEdit*>(name)->text().trimmed();
    }
    return contacts;
}

}  // namespace zq
