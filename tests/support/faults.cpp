#include "support/faults.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QRandomGenerator>

#include <csignal>

namespace zq {
namespace {

quint64 LimitFileSize(quint64 size) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const quint64 former = std::exchange(limit.rlim_cur, size);
    setrlimit(RLIMIT_FSIZE, &limit);
    return former;
}

}  // namespace

ErrorNumber FaultOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.number;
    }
    ADD_FAILURE() << "Nothing was thrown.";
    return {};
}

FullDisk::FullDisk(qint64 largestFile) : formerLimit(LimitFileSize(largestFile)) {
    std::signal(SIGXFSZ, SIG_IGN);
}

FullDisk::~FullDisk() {
    LimitFileSize(formerLimit);
}

QByteArray Noise(qsizetype size) {
    QRandomGenerator generator;
    QByteArray bytes(size, '\0');
    std::ranges::generate(bytes, [&] { return static_cast<char>(generator()); });
    return bytes;
}

}  // namespace zq
