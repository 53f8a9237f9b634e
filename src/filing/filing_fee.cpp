/*
 * Keeps a filing's fee reference as one tag within its misc_other text, and writes it through
 * ChangeFiling into the text as stored at that moment.
 */
#include "filing/filing_fee.h"

#include "filing/filing_guard.h"
#include "filing/filing_tags.h"
#include "framework/tags.h"

namespace zq {

QString RevisionFilingFeeLoad(const FilingRow& filing) {
    return TagGet(kFilingFeeTag, filing.misc_other);
}

bool RevisionFilingFeeSave(Desktop& desktop, FilingKey filing, const QString& reference) {
    // Trimmed before the comparison, so added blanks around an unchanged reference cause no write.
    const QString value = reference.trimmed();
    return ChangeFiling(desktop, filing, [&](const FilingRow& stored) -> Refusal {
        // Merely passing through the box must not run into a colleague's lock.
        if (value != RevisionFilingFeeLoad(stored)) {
            desktop.Database().Update(FilingRow::kTable, AtRow(stored.recno),
                                      {{"misc_other", TagAdd(kFilingFeeTag, value, stored.misc_other)}});
        }
        return {};
    });
}

}  // namespace zq
