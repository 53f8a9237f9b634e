#pragma once

#include "platform/tables/container.h"
#include "tariff/records.h"

namespace zq {

/// One version of a section: the one that a filing brought or proposes under an option.
struct VersionKey {
    SectionKey section;
    int revision_id = 0;    ///< 0 for a baseline version.
    QString option_letter;  ///< Empty for a baseline version.
};

enum class SectionItem { Number, Title, CompanyNumber };

/// An item of a version in ApprovedRow::kTable or ProposedRow::kTable, or "<Section Not Found>".
[[nodiscard]] QString GetSectTitle(Container& database, const QString& table, const VersionKey& version,
                                   SectionItem item = SectionItem::Title);

/// "1.2. Rates": how trees and messages name a version, by its number or by the company's own.
[[nodiscard]] QString SectionLabel(const SectionVersion& version, bool companyNumber = false);

}  // namespace zq
