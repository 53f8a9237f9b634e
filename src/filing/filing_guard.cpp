/*
 * Runs a change to a filing as one transaction on a freshly read row and turns a failure into a
 * message. The forms for open and for unsent filings wrap the caller's change in a status test and
 * pass it to ChangeFiling, so the test sees the stored row and shares the transaction with the
 * writes.
 */
#include "filing/filing_guard.h"

#include "tariff/lookups.h"

namespace zq {

Message FilingAlreadyFiled() {
    return {"Cannot Edit Revision",
            "   The currently selected Revision has been filed with ZEMB\nand cannot be modified.\n",
            Icon::Information};
}

Message FilingGone() {
    return {"Revision not Found", "   The revision has been deleted by someone else.", Icon::Information};
}

Message FilingInUse() {
    return {"Revision in Use",
            "   The change could not be made. It appears someone else is\n"
            "working with the revision. Please try again later.",
            Icon::Stop};
}

bool ChangeFiling(Desktop& desktop, FilingKey filing, const FilingChange& change, const Message& locked) {
    Container& database = desktop.Database();
    // Declared outside the transaction so that the reason is still at hand for the message after
    // it.
    Refusal refusal;
    const bool done = database.Transact([&] {
        const auto stored = FindFiling(database, filing);
        // A change is never called for a filing that is gone, so it can rely on the row it gets.
        refusal = stored ? change(*stored) : FilingGone();
        return !refusal;
    });
    // A lost lock file has been told of, in the one message that says what to do.
    if (!done && (refusal || !database.IsLockFileLost())) {
        // A failure without a refusal is put down to a lock.
        desktop.prompter.Tell(refusal.value_or(locked));
    }
    return done;
}

bool ChangeUnsentFiling(Desktop& desktop, FilingKey filing, const FilingChange& change,
                        const FilingRefusals& refusals) {
    const auto ifUnsent = [&](const FilingRow& stored) {
        return IsUnsent(stored.revision_status) ? change(stored) : refusals.filed;
    };
    return ChangeFiling(desktop, filing, ifUnsent, refusals.locked);
}

bool ChangeOpenFiling(Desktop& desktop, FilingKey filing, const FilingChange& change,
                      const FilingRefusals& refusals) {
    const auto ifOpen = [&](const FilingRow& stored) {
        return stored.revision_status == StatusCode::Open ? change(stored) : refusals.filed;
    };
    return ChangeFiling(desktop, filing, ifOpen, refusals.locked);
}

}  // namespace zq
