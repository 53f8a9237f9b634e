#pragma once

#include <QWidget>

#include "tariff/tariff_options.h"

namespace zq {

/// The six boxes for a tariff's default contacts.
class ContactBoxes final : public QWidget {
public:
    static constexpr auto kPurpose =
        "These values will be automatically populated into the corresponding data when a new revision is created.";

    explicit ContactBoxes(const DefaultContacts& contacts = {});

    /// Trimmed.
    [[nodiscard]] DefaultContacts Contacts() const;
};

}  // namespace zq
