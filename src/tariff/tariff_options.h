#pragma once

#include "tariff/desktop.h"

// The option items of a tariff. Each write is a transaction, or a step of the caller's.

namespace zq {

/// The text of an item; empty when there is none.
[[nodiscard]] QString GenItemGet(Container& database, const QString& item, TariffKey tariff);
[[nodiscard]] bool GenItemPut(Container& database, const QString& item, TariffKey tariff,
                              const QString& text);

/// The page set-up, with TariffPage's own values for whatever was never set.
[[nodiscard]] TariffPage ReadTariffPage(Container& database, TariffKey tariff);
[[nodiscard]] bool WriteTariffPage(Container& database, TariffKey tariff, const TariffPage& page);

/// The people that a new filing of the tariff names unless the user says otherwise.
struct DefaultContacts {
    QString pocName;
    QString pocPhone;
    QString pocEmail;
    QString authName;
    QString authTitle;
    QString authEmail;
    bool operator==(const DefaultContacts&) const = default;
};

[[nodiscard]] DefaultContacts ReadDefaultContacts(Container& database, TariffKey tariff);
[[nodiscard]] bool WriteDefaultContacts(Container& database, TariffKey tariff,
                                        const DefaultContacts& contacts);

/// The same for a tariff that has just been made, whose baseline filing is given them too.
[[nodiscard]] bool WriteInitialContacts(Container& database, TariffKey tariff,
                                        const DefaultContacts& contacts);

/// Stores both or neither, and brings the working context up to date.
[[nodiscard]] bool SaveGeneralOptions(Desktop& desktop, TariffKey tariff, const TariffPage& page,
                                      const DefaultContacts& contacts);

}  // namespace zq
