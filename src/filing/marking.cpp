/*
 * Marks a filing as sent, or takes the mark back, through one routine that goes by whether the
 * time it is given is valid. It writes the filing's row, then for an initial filing the tariff's
 * status, and last the sections.
 */
#include "filing/marking.h"

#include "filing/filing_tags.h"
#include "filing/tariff_status.h"
#include "framework/date_text.h"
#include "framework/tags.h"
#include "tariff/filing_types.h"

namespace zq {
namespace {

/// Without a time the filing becomes unsent.
void Mark(Desktop& desktop, const FilingRow& filing, const QDateTime& sent) {
    using enum StatusCode;
    Container& database = desktop.Database();
    const bool initial = IsInitialFiling(database, filing);
    const StatusCode status = sent.isValid() ? Pending : Open;
    // An initial filing takes this baseline status on its own row, while its sections still get
    // the plain Pending or Open.
    const StatusCode baselineStatus = sent.isValid() ? BaselinePending : NotBaselined;

    database.Update(FilingRow::kTable, Of(filing.Filing()),
                    {{"submitted", sent}, {"revision_status", initial ? baselineStatus : status}});
    if (initial) {
        SetTariffStatus(desktop, filing.Tariff(), baselineStatus);
    }
    // Sections with a status of ProForma or above keep it; a lower one is overwritten, whatever it
    // was.
    for (const auto& section :
         database.Select<ProposedRow>(Of(filing.Filing()).And("sect_status < ?", ProForma))) {
        const QString date = sent.isValid() ? DateText(section.effective_date) : QString();
        database.Update(ProposedRow::kTable, AtRow(section.recno),
                        {{"sect_status", status},
                         {"issuance_date", QDate()},
                         {"misc_other", TagAdd(kOriginalDateTag, date, section.misc_other)}});
    }
}

}  // namespace

void FilingFieldsInit(Desktop& desktop, const FilingRow& filing, const QDateTime& sent) {
    Mark(desktop, filing, sent);
}

void FilingFieldsRevert(Desktop& desktop, const FilingRow& filing) {
    // An empty time is not valid, which is what selects the unsent statuses.
    Mark(desktop, filing, {});
}

bool IsInitialFiling(Container& database, const FilingRow& filing) {
    return FilingTypes(database).IsInitRevision(filing.submission_type);
}

}  // namespace zq
