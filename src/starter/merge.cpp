#include "starter/merge.h"

#include "platform/tables/copying.h"
#include "tariff/records.h"
#include "tariff/schema.h"

namespace zq {
namespace {

bool IsFilingTable(const QString& table) {
    return QStringList{FilingRow::kTable, ProposedRow::kTable, AttachmentRow::kTable}.contains(
        table, Qt::CaseInsensitive);
}

QStringList CompanyTables(Container& database) {
    QStringList tables = database.Tables();
    tables.removeIf(IsSystemTable);
    return tables;
}

void DeleteTariffRows(Container& local, const QString& table, TariffKey tariff, const StatusLine& status) {
    const QString company = QString("Company: %1").arg(tariff.respondent_id, 5);
    if (local.FindColumn(table, "tariff_id")) {
        local.Delete(table, Of(tariff));
        status.PostMessage(company + QString("Tariff: %1checked/deleted").arg(tariff.tariff_id, 5));
    } else {
        local.Delete(table, OfCompany(tariff.respondent_id));
        status.PostMessage(company + "checked/deleted");
    }
}

void ReplaceTariffs(Container& local, Container& package, const StatusLine& status) {
    const std::vector<TariffRow> tariffs = package.Select<TariffRow>();
    const std::vector<FilingRow> filings = package.Select<FilingRow>();
    if (tariffs.empty()) {
        return;
    }
    const QStringList tables = CompanyTables(local);
    for (const QString& table : tables) {
        if (IsFilingTable(table)) {
            for (const FilingRow& filing : filings) {
                local.Delete(table, Of(filing.Filing()));
            }
        } else if (local.FindColumn(table, "respondent_id")) {
            for (const TariffRow& tariff : tariffs) {
                DeleteTariffRows(local, table, tariff.Tariff(), status);
            }
        }
    }
    for (const QString& table : tables) {
        status.PostMessage("Adding (merging) " + table + " downloaded data to database");
        CopyRows(package, table, {}, local, table);
    }
}

void StoreCompanies(Container& local, Container& package) {
    const QString table = CompanyRow::kTable;
    package.ForEachRecord(table, {}, [&](const Record& company) {
        const std::vector<RecNo> known = local.RecNos(table, OfCompany(company["respondent_id"].ToInt()));
        if (known.empty()) {
            local.Insert(table, company);
        } else {
            local.Update(table, AtRow(known.front()), local.Fitting(table, company));
        }
    });
}

}  // namespace

bool MergeData(Container& local, Container& package, const StatusLine& status) {
    status.PostMessage("Checking for existing data that should be deleted.");
    const bool merged = local.Transact([&] {
        ReplaceTariffs(local, package, status);
        StoreCompanies(local, package);
    });
    status.PostMessage(merged ? "Merge process completed."
                              : "Nothing was merged, because the data is in use on another desktop.");
    return merged;
}

}  // namespace zq
