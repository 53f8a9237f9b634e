#include "maintenance/idle_merges.h"

namespace zq {

bool MergeTextIndexesAtIdle(Desktop& desktop) {
    if (!desktop.HasDatabase()) {
        return false;
    }
    Container& database = desktop.Database();
    if (database.InTransaction() || database.IsLockFileLost() || !database.MayHaveTextsToMerge()) {
        return false;
    }
    try {
        return database.MergeTextIndexes();
    } catch (const Error& error) {
        // An index is derived from its table, and the user did not ask for this.
        if (error.kind == ErrorKind::Program) {
            throw;
        }
        desktop.app.Write2Log("The text indexes could not be merged: " + error.Text());
        return false;
    }
}

}  // namespace zq
