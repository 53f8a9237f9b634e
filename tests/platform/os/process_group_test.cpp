/*
 * Runs real shell commands under ProcessLimits and judges them by whether they succeed and how
 * large a file they leave, with commands on both sides of the memory and file limits.
 */
#include "platform/os/process_group.h"

#include <QFileInfo>

#include "support/testing.h"

namespace zq {
namespace {

/// Whether the shell command did its work under the limits.
bool Succeeds(const QString& command, ProcessLimits limits) {
    ProcessGroup shell("/bin/sh", {"-c", command}, limits);
    while (!shell.WaitForEnd(100)) {
    }
    return shell.Succeeded();
}

TEST(ProcessGroup, AProgramUnderLimitsTakesNoMoreMemoryTimeOrFileThanThey) {
    const ScratchFolder folder;
    const QString file = folder.Path("drawing");
    constexpr qint64 kMegabyte = 1 << 20;
    const QString writeThree = QString("head -c %1 /dev/zero > '%2'").arg(3 * kMegabyte).arg(file);
    const auto take = [](qint64 bytes) { return QString("python3 -c 'bytearray(%1)'").arg(bytes); };
    const ProcessLimits limits{.memoryBytes = 1024 * kMegabyte, .fileBytes = kMegabyte};

    EXPECT_FALSE(Succeeds(writeThree, limits));
    // The write is cut off at the limit, not refused outright: of the 3145728 bytes asked for,
    // exactly 1048576 are on disk. The next run has no limits, and the shell's `>` empties the
    // file first.
    EXPECT_EQ(QFileInfo(file).size(), kMegabyte);
    EXPECT_TRUE(Succeeds(writeThree, {}));
    EXPECT_EQ(QFileInfo(file).size(), 3 * kMegabyte);

    EXPECT_FALSE(Succeeds(take(2048 * kMegabyte), limits));
    EXPECT_TRUE(Succeeds(take(64 * kMegabyte), limits));
    EXPECT_FALSE(Succeeds("while :; do :; done", {.cpuSeconds = 1}));
    EXPECT_FALSE(Succeeds("exit 3", {}));
}

}  // namespace
}  // namespace zq
