/*
 * Answers from the system's clock and waits by putting the calling thread to sleep; Now drops the
 * milliseconds.
 */
#include "platform/os/clock.h"

#include <thread>

namespace zq {

QDateTime SystemClock::Now() const {
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
}

QDateTime SystemClock::Exact() const {
    return QDateTime::currentDateTime();
}

void SystemClock::Wait(std::chrono::milliseconds time) {
    std::this_thread::sleep_for(time);
}

}  // namespace zq
