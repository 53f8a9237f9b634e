/*
 * Numbers and stores a tariff's new filing in one transaction, and reads the title of a stored
 * one.
 */
#include "tariff/filing_records.h"

namespace zq {

bool CreateNewRevision(Container& database, TariffKey tariff, FilingRow& filing) {
    FilingRow row = filing;
    row.SetTariff(tariff);
    row.revision_status = StatusCode::Open;
    row.avail_options = "A";
    const bool created = database.Transact([&] {
        if (!database.Exists(TariffRow::kTable, Of(tariff))) {
            return false;
        }
        // One above the tariff's highest id: after filings 1 and 2 comes 3.
        row.revision_id = database.Max(FilingRow::kTable, "revision_id", Of(tariff)) + 1;
        row.recno = database.Insert(row);
        return true;
    });
    if (created) {
        // Copied back only on success, so that a failure leaves the caller's row as it was.
        filing = row;
    }
    return created;
}

QString GetRevisionTitle(Container& database, FilingKey filing) {
    if (filing.revision_id == 0) {
        filing.revision_id = kBaselineFilingId;
    }
    const auto row = database.First<FilingRow>(Of(filing));
    return row ? row->revision_title : "<Revision Not Found>";
}

}  // namespace zq
