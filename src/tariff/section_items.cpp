/*
 * Supplies the trimmed numbers and titles by which section versions are shown. GetSectTitle finds
 * the version by section, filing and option, while SectionLabel works on a row already read.
 */
#include "tariff/section_items.h"

namespace zq {

QString GetSectTitle(Container& database, const QString& table, const VersionKey& version, SectionItem item) {
    // The two tables name the filing's column differently, so the condition must match the table
    // that is queried.
    const char* const ofFiling = table == ApprovedRow::kTable ? "rev_id = ?" : "revision_id = ?";
    const auto row =
        database.First<SectionVersion>(Of(version.section)
                                           .And(ofFiling, version.revision_id)
                                           .And("option_letter = ?", version.option_letter.trimmed()),
                                       table);
    if (!row) {
        // Callers get this text in place of an item, so they cannot tell failure by an empty
        // result.
        return "<Section Not Found>";
    }
    switch (item) {
        case SectionItem::Number:
            return row->sect_num.trimmed();
        case SectionItem::CompanyNumber:
            return row->sect_alt_num.trimmed();
        case SectionItem::Title:
            break;
    }
    return row->sect_title.trimmed();
}

QString SectionLabel(const SectionVersion& version, bool companyNumber) {
    return (companyNumber ? version.sect_alt_num : version.sect_num).trimmed() + ' ' +
           version.sect_title.trimmed();
}

}  // namespace zq
