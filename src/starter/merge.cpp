#include "starter/merge.h"

#include <QDir>

#include "framework/tags.h"
#include "platform/tables/copying.h"
#include "tariff/records.h"
#include "tariff/schema.h"
#include "tariff/tariffs.h"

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

/// The days from which ZEMB's accepted cancellations end a tariff or its sections, as this database has
/// kept them while it applied ZEMB's answers. A package's copy may be older, or altered, and takes no part.
std::map<TariffKey, QString> KeptEndsOf(Container& local, const std::vector<TariffRow>& tariffs) {
    std::map<TariffKey, QString> kept;
    for (const TariffRow& tariff : tariffs) {
        QString tags;
        if (const auto ours = local.First<TariffRow>(Of(tariff.Tariff()))) {
            for (const char* tag : {kTariffEndedTag, kSectionsEndedTag}) {
                if (const QString value = TagGet(tag, ours->misc_other); !value.isEmpty()) {
                    tags = TagAdd(tag, value, tags);
                }
            }
        }
        kept.emplace(tariff.Tariff(), tags);
    }
    return kept;
}

void KeepEnds(Container& local, const std::map<TariffKey, QString>& kept) {
    for (const auto& [tariff, ends] : kept) {
        for (const TariffRow& row : local.Select<TariffRow>(Of(tariff))) {
            QString tags = row.misc_other;
            for (const char* tag : {kTariffEndedTag, kSectionsEndedTag}) {
                if (const QString value = TagGet(tag, ends);
                    !value.isEmpty() || !TagGet(tag, tags).isEmpty()) {
                    tags = TagAdd(tag, value, tags);
                }
            }
            if (tags != row.misc_other) {
                local.Update(TariffRow::kTable, AtRow(row.recno), {{"misc_other", tags}});
            }
        }
    }
}

void ReplaceTariffs(Container& local, Container& package, const StatusLine& status) {
    const std::vector<TariffRow> tariffs = package.Select<TariffRow>();
    const std::vector<FilingRow> filings = package.Select<FilingRow>();
    if (tariffs.empty()) {
        return;
    }
    const std::map<TariffKey, QString> kept = KeptEndsOf(local, tariffs);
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
    KeepEnds(local, kept);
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
    if (merged) {
        status.PostMessage("Merge process completed.");
    } else if (local.IsLockFileLost()) {
        // Every change is refused then, and no colleague need be in the way.
        status.PostMessage("Nothing was merged, because the database's lock file was removed or replaced: " +
                           QDir::toNativeSeparators(local.Path() + LockFile::kSuffix));
    } else {
        status.PostMessage("Nothing was merged, because the data is in use on another desktop.");
    }
    return merged;
}

}  // namespace zq
