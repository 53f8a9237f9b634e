/*
 * Answers small questions with one query each and turns a missing row into a placeholder, an empty
 * value or 0. The filing last worked on is kept in the context's map and never touches the
 * database.
 */
#include "tariff/lookups.h"

namespace zq {
namespace {

std::optional<CompanyRow> FindCompany(Container& database, int company) {
    return database.First<CompanyRow>(OfCompany(company));
}

}  // namespace

QString GetCompName(Container& database, int company) {
    const auto row = FindCompany(database, company);
    return row ? row->respondent_name.trimmed() : "<Company not Found>";
}

QString GetProgramType(Container& database, int company) {
    const auto row = FindCompany(database, company);
    return row ? row->prog_code : QString();
}

std::optional<FilingRow> FindFiling(Container& database, FilingKey filing) {
    return database.First<FilingRow>(Of(filing));
}

int RevisionGetInitialRevID(Container& database, TariffKey tariff) {
    // The comparison drops empty dates and NULL alike, so filings that were never sent cannot come
    // first.
    const Where sent = Of(tariff).And("submitted <> ''").OrderBy("submitted");
    return database.Get(FilingRow::kTable, "revision_id", sent).ToInt();
}

std::set<int> RevContainSect(Container& database, TariffKey tariff, const QString& number) {
    struct FilingId : Row {
        int revision_id = 0;
        ZQ_FIELDS(revision_id);
    };
    const QString wanted = number.trimmed();
    // An empty number reads the filings themselves, so that those without any proposed section are
    // found too.
    const auto rows =
        wanted.isEmpty()
            ? database.Select<FilingId>(Of(tariff), FilingRow::kTable)
            : database.Select<FilingId>(Of(tariff).And("rtrim(sect_num) = ?", wanted), ProposedRow::kTable);
    std::set<int> filings;
    for (const FilingId& row : rows) {
        // The set lists a filing once, even if several of its rows carry the number.
        filings.insert(row.revision_id);
    }
    return filings;
}

void WorkingRevAdd(ZEMBTARIFF& context, FilingKey filing) {
    context.aWorkingRev[filing.tariff] = filing.revision_id;
}

int WorkingRevGet(const ZEMBTARIFF& context, TariffKey tariff) {
    // Searches without adding an entry for a tariff that has none.
    const auto found = context.aWorkingRev.find(tariff);
    return found != context.aWorkingRev.end() ? found->second : 0;
}

}  // namespace zq
