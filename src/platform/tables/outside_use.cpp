#include "platform/tables/outside_use.h"

#include "platform/os/error.h"
#include "platform/tables/connection.h"

namespace zq {

bool IsInOutsideUse(const QString& path, Clock& clock) {
    try {
        return !Connection(path, Connection::Access::ReadWrite, clock).TryClaim("BEGIN EXCLUSIVE; ROLLBACK");
    } catch (const Error& error) {
        // A file that cannot be had for a moment is as good as taken.
        if (!error.IsForTheUser()) {
            throw;
        }
        return true;
    }
}

}  // namespace zq
