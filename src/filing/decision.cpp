#include "filing/decision.h"

namespace zq {

QDateTime WholeSeconds(const QDateTime& time) {
    return time.isValid() ? time.addMSecs(-time.time().msec()) : time;
}

bool IsNewAnswer(const FilingRow& held, const QDateTime& answered) {
    if (!answered.isValid()) {
        return false;
    }
    if (!held.ZEMB_response_date.isValid()) {
        return true;
    }
    const QDateTime given = WholeSeconds(answered);
    const QDateTime stored = WholeSeconds(held.ZEMB_response_date);
    if (given == stored) {
        return false;
    }
    if (!held.fielddone.isValid()) {
        return true;
    }
    // An answer given in the very second at which we took the held one comes after it.
    return given >= std::min(stored, WholeSeconds(held.fielddone));
}

}  // namespace zq
