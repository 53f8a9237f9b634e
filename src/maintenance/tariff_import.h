#pragma once

#include "tariff/desktop.h"

namespace zq {

/// What the user says about the tariff that an import creates.
struct ImportedTariff {
    int company = 0;
    QString title;
    std::optional<bool> filedBefore;  ///< Whether it has been on file at ZEMB; nothing until they choose.
};

/// Warns, without forbidding anything yet, when the company has a tariff of that title.
void WarnOfTakenTitle(Desktop& desktop, int company, const QString& title);

/// Lets the user pick an export package. Gives nothing when they cancel, or pick a file that is not named as
/// one.
[[nodiscard]] std::optional<QString> PickExportPackage(Desktop& desktop);

/// Creates a tariff, not baselined, with all the sections of an export package, or else nothing and says why.
/// The package and the working context stay as they are.
[[nodiscard]] std::optional<TariffKey> ImportTariff(Desktop& desktop, const ImportedTariff& entries,
                                                    const QString& package);

}  // namespace zq
