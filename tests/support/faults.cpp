#include "support/faults.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QRandomGenerator>

#include <csignal>

#include "support/testing.h"

namespace zq {
namespace {

// Deflate blocks that end on a full flush stand on their own, so one block of zeros repeated is a stream of
// any length; no library writes one without compressing every byte.
constexpr auto kZipBombScript = R"(
import struct, sys, zlib
archive, member, size = sys.argv[1], sys.argv[2].encode(), int(sys.argv[3])
chunk = 1 << 20
squeeze = zlib.compressobj(9, zlib.DEFLATED, -15)
block = squeeze.compress(bytes(chunk)) + squeeze.flush(zlib.Z_FULL_FLUSH)
data = block * (size // chunk) + zlib.compressobj(9, zlib.DEFLATED, -15).flush()
crc = 0
for _ in range(size // chunk):
    crc = zlib.crc32(bytes(chunk), crc)
local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0, crc, len(data), size, len(member), 0)
central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, 0, 0, crc, len(data), size,
                      len(member), 0, 0, 0, 0, 0, 0) + member
end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central), len(local) + len(member) + len(data), 0)
with open(archive, "wb") as file:
    file.write(local + member + data + central + end)
)";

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

void WriteZipBomb(const QString& archive, const QString& member, qint64 size) {
    RunTool("/usr/bin/python3", {"-c", kZipBombScript, archive, member, QString::number(size)});
}

}  // namespace zq
