/*
 * Asks the database whether its lock file is lost before passing on the caller's own reason.
 */
#include "maintenance/refusal_text.h"

namespace zq {

QString RefusalText(const Container& database, const QString& otherwise) {
    return database.IsLockFileLost()
               ? "Nothing was changed: the database's lock file was removed or replaced."
               : otherwise;
}

}  // namespace zq
