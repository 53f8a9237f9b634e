/*
 * Names the package of a filing and fills its database. Two fixed lists, one for an initial filing
 * and one for a revision, pair each table with the scope of the rows to take. A single routine
 * walks the chosen list and copies table by table, under unchanged table names.
 */
#include "filing/package.h"

#include "platform/os/files.h"
#include "platform/tables/copying.h"
#include "tariff/records.h"

namespace zq {
namespace {

/// Whose rows of a table travel.
enum class Scope { Company, Tariff, Filing };

struct Content {
    const char* table;
    Scope scope;
};

// The sections travel as approved rows of the whole tariff here, and as the filing's own proposed
// rows in the list for a revision.
constexpr Content kInitialPackage[] = {
    {ApprovedRow::kTable, Scope::Tariff},  {FilingRow::kTable, Scope::Filing},
    {GenOptionRow::kTable, Scope::Tariff}, {AttachmentRow::kTable, Scope::Filing},
    {IdCounterRow::kTable, Scope::Tariff}, {TariffRow::kTable, Scope::Tariff},
    {CompanyRow::kTable, Scope::Company},  {SectFileRow::kTable, Scope::Company},
};

constexpr Content kRevisionPackage[] = {
    {FilingRow::kTable, Scope::Filing},    {ProposedRow::kTable, Scope::Filing},
    {GenOptionRow::kTable, Scope::Tariff}, {AttachmentRow::kTable, Scope::Filing},
    {IdCounterRow::kTable, Scope::Tariff}, {TariffRow::kTable, Scope::Tariff},
    {CompanyRow::kTable, Scope::Company},
};

// One filing key serves every scope, since it contains the tariff's key and that in turn the
// company's id.
Where RowsIn(Scope scope, FilingKey filing) {
    return scope == Scope::Filing   ? Of(filing)
           : scope == Scope::Tariff ? Of(filing.tariff)
                                    : OfCompany(filing.tariff.respondent_id);
}

void Extract(Desktop& desktop, const QString& path, std::span<const Content> contents, FilingKey filing) {
    Container& database = desktop.Database();
    Container::Build(path, desktop.clock, [&](Container& package) {
        // All tables are copied within one consistent read, so that a colleague's change between
        // two of them cannot leave the package with rows that disagree.
        database.ReadConsistently([&] {
            for (const auto& [table, scope] : contents) {
                CopyTable(database, table, RowsIn(scope, filing), package, table);
            }
        });
    });
}

}  // namespace

std::optional<QString> PackageName(FilingKey filing, bool initial) {
    constexpr int kDigits = 6 + 4 + 4;
    const QString ids = QString::asprintf("%06d%04d%04d", filing.tariff.respondent_id,
                                          filing.tariff.tariff_id, filing.revision_id);
    // The widths in the format are only minimums: revision 12345 would give 15 digits instead of
    // 14, and the ids could no longer be told apart by position.
    if (ids.size() != kDigits) {
        return std::nullopt;
    }
    return "ZQ_" + ids + (initial ? "_init.zip" : "_rev.zip");
}

void InitialFilingExtract(Desktop& desktop, const QString& folder, FilingKey filing) {
    desktop.app.Write2Log("Doring Initial Baseline Data extraction");
    Extract(desktop, PathIn(folder, "ZEMBINITIAL.DBC"), kInitialPackage, filing);
}

void RevisionFilingExtract(Desktop& desktop, const QString& folder, FilingKey filing) {
    desktop.app.Write2Log("Doring Revision Data extraction");
    Extract(desktop, PathIn(folder, "ZEMBREVISION.DBC"), kRevisionPackage, filing);
}

}  // namespace zq
