#include "tariff/baseline_dates.h"

#include "tariff/records.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

bool IsAllowed(Desktop& desktop, QDate date) {
    if (date.isValid() && date <= desktop.clock.Today()) {
        return true;
    }
    desktop.prompter.Tell({"Invalid Effective Date",
                           date.isValid()
                               ? "   A future effective date is not allowed (for initial baseline\n"
                                 "sections). Please enter a past effective date"
                               : "   A blank effective date is not allowed. Please enter\n"
                                 "a valid effective date",
                           Icon::Information});
    return false;
}

}  // namespace

bool SetEffectiveDates(Desktop& desktop, TariffKey tariff, QDate date, WhichSections which) {
    if (!IsAllowed(desktop, date)) {
        return false;
    }
    Container& database = desktop.Database();
    const Where wanted =
        which == WhichSections::All ? Of(tariff) : Of(tariff).And("ifnull(effective_date, '') = ''");
    const std::vector<RecNo> rows = database.RecNos(ApprovedRow::kTable, wanted);
    HeldRows held = database.LockFreeRows(ApprovedRow::kTable, rows);
    // A lost lock file has been told of, in the one message that says what to do, which the transaction
    // would give again.
    if (database.IsLockFileLost()) {
        return false;
    }
    Message refusal{"Effective Dates not all set",
                    "Note: one or more sections could not be set. It appears the section is\n"
                    "being edited at this time. The process can be attempted again, or can\n"
                    "be attempted at a later time.",
                    Icon::Information};
    const bool stored = database.Transact([&] {
        if (!IsEditedInPlace(database, tariff)) {
            refusal = NoLongerEditableMessage();
            return false;
        }
        database.Update(ApprovedRow::kTable, wanted.And(Where::In("recno", held.rows)),
                        {{"effective_date", date}});
        return true;
    });
    held.locks.clear();
    if (stored && held.rows.size() == rows.size()) {
        return true;
    }
    if (!database.IsLockFileLost()) {
        desktop.prompter.Tell(refusal);
    }
    return false;
}

}  // namespace zq
