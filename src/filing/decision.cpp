#include "filing/decision.h"

namespace zq {

QDateTime WholeSeconds(const QDateTime& time) {
    return time.isValid() ? time.addMSecs(-time.time().msec()) : time;
}

bool IsNewAnswer(const QDateTime& stored, const QDateTime& answered, const QDateTime& now) {
    if (!answered.isValid()) {
        return false;
    }
    if (!stored.isValid()) {
        return true;
    }
    const QDateTime held = WholeSeconds(stored);
    const QDateTime given = WholeSeconds(answered);
    return held > now ? given != held : given > held;
}

}  // namespace zq
