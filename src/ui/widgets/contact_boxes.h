#pragma once

#include <QLineEdit>

#include <vector>

#include "tariff/tariff_options.h"
#include "ui/widgets/layouts.h"

namespace zq {

/// The six boxes for a tariff's default contacts, as lines for the form of the window that shows them, so
/// that they align with its other lines.
class ContactBoxes final {
public:
    static constexpr auto kPurpose =
        "These values will be automatically populated into the corresponding data when a new revision is created.";

    explicit ContactBoxes(const DefaultContacts& contacts = {});

    /// To be laid out once.
    [[nodiscard]] const std::vector<Captioned>& Lines() const { return lines; }
    /// Trimmed.
    [[nodiscard]] DefaultContacts Contacts() const;

private:
    std::vector<Captioned> lines;
};

/// The lines of a form followed by a heading and the contacts.
[[nodiscard]] std::vector<Captioned> WithContacts(std::vector<Captioned> lines, const ContactBoxes& contacts);

}  // namespace zq
