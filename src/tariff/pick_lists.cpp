/*
 * Reads the lists offered to the user and, but for the privilege categories, sorts them in memory.
 */
#include "tariff/pick_lists.h"

#include <algorithm>

namespace zq {
namespace {

// The sort is stable, so rows with equal keys stay in the order in which they were read.
template <class Fields, class Key>
std::vector<Fields> SortedBy(std::vector<Fields> rows, Key key) {
    std::ranges::stable_sort(rows, std::less(), key);
    return rows;
}

}  // namespace

std::vector<CompanyRow> CompaniesByName(Container& database) {
    // Case folding puts "acme" beside "Acme" instead of after all capitals.
    return SortedBy(database.Select<CompanyRow>(),
                    [](const CompanyRow& row) { return row.respondent_name.toCaseFolded(); });
}

std::vector<TariffRow> TariffsByTitle(Container& database, int company) {
    return SortedBy(database.Select<TariffRow>(OfCompany(company)),
                    [](const TariffRow& row) { return row.tariff_title.trimmed().toCaseFolded(); });
}

std::vector<CodeRow> PrivilegeCategories(Container& database) {
    return database.Select<CodeRow>(Where("tbl_ref = 'GENERIC' AND fld_ref = 'PRIV_CAT'"));
}

std::vector<FilingTypeRow> FilingTypesByProgram(Container& database, const QString& program) {
    std::vector<FilingTypeRow> types = database.Select<FilingTypeRow>();
    if (program.isEmpty()) {
        // The sequence number orders types only within their program.
        return SortedBy(types,
                        [](const FilingTypeRow& row) { return std::pair(row.prog_code, row.sortseq); });
    }
    // Baseline types go. The program may stand anywhere in the field, in either case: "ab" fits
    // "AB,CD".
    std::erase_if(types, [&](const FilingTypeRow& row) {
        return row.is_init || row.is_new || !row.prog_code.contains(program, Qt::CaseInsensitive);
    });
    return SortedBy(types, &FilingTypeRow::sortseq);
}

}  // namespace zq
