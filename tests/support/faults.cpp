#include "support/faults.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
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

// The engine's file system lets a process put its own calls in place of the system's, which is where a bad
// sector shows: in pread, pread64 or read, whichever the engine was built to use.
struct Unreadable {
    dev_t device = 0;
    ino_t inode = 0;
    int errorNumber = 0;
    sqlite3_syscall_ptr pread = nullptr;
    sqlite3_syscall_ptr pread64 = nullptr;
    sqlite3_syscall_ptr read = nullptr;
} unreadable;

bool IsUnreadable(int descriptor) {
    struct stat file {};
    return fstat(descriptor, &file) == 0 && file.st_dev == unreadable.device &&
           file.st_ino == unreadable.inode;
}

ssize_t FailingPread(int descriptor, void* buffer, size_t count, off_t offset) {
    if (IsUnreadable(descriptor)) {
        errno = unreadable.errorNumber;
        return -1;
    }
    return reinterpret_cast<decltype(&::pread)>(unreadable.pread)(descriptor, buffer, count, offset);
}

ssize_t FailingPread64(int descriptor, void* buffer, size_t count, off64_t offset) {
    if (IsUnreadable(descriptor)) {
        errno = unreadable.errorNumber;
        return -1;
    }
    return reinterpret_cast<decltype(&::pread64)>(unreadable.pread64)(descriptor, buffer, count, offset);
}

ssize_t FailingRead(int descriptor, void* buffer, size_t count) {
    if (IsUnreadable(descriptor)) {
        errno = unreadable.errorNumber;
        return -1;
    }
    return reinterpret_cast<decltype(&::read)>(unreadable.read)(descriptor, buffer, count);
}

sqlite3_vfs& FileSystem() {
    sqlite3_vfs* const system = sqlite3_vfs_find(nullptr);
    if (system == nullptr || system->iVersion < 3 || system->xSetSystemCall == nullptr) {
        throw std::runtime_error("The database engine's file system cannot take other calls.");
    }
    return *system;
}

void Replace(const char* call, sqlite3_syscall_ptr& original, sqlite3_syscall_ptr replacement) {
    sqlite3_vfs& system = FileSystem();
    original = system.xGetSystemCall(&system, call);
    if (original != nullptr) {
        system.xSetSystemCall(&system, call, replacement);
    }
}

void Restore(const char* call, sqlite3_syscall_ptr original) {
    if (original != nullptr) {
        sqlite3_vfs& system = FileSystem();
        system.xSetSystemCall(&system, call, original);
    }
}

}  // namespace

FailingDisk::FailingDisk(const QString& path, int errorNumber) {
    struct stat file {};
    if (stat(QFile::encodeName(path).constData(), &file) != 0) {
        throw std::runtime_error("No such file: " + path.toStdString());
    }
    unreadable.device = file.st_dev;
    unreadable.inode = file.st_ino;
    unreadable.errorNumber = errorNumber;
    Replace("pread", unreadable.pread, reinterpret_cast<sqlite3_syscall_ptr>(&FailingPread));
    Replace("pread64", unreadable.pread64, reinterpret_cast<sqlite3_syscall_ptr>(&FailingPread64));
    Replace("read", unreadable.read, reinterpret_cast<sqlite3_syscall_ptr>(&FailingRead));
}

FailingDisk::~FailingDisk() {
    Restore("pread", unreadable.pread);
    Restore("pread64", unreadable.pread64);
    Restore("read", unreadable.read);
    unreadable = {};
}

ErrorNumber FaultOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.number;
    }
    ADD_FAILURE() << "Nothing was thrown.";
    return {};
}

SmallDisk::SmallDisk(QString folder, qint64 size, int entries) : folder(std::move(folder)) {
    const QByteArray options =
        "size=" + QByteArray::number(size) + ",nr_inodes=" + QByteArray::number(entries);
    mounted = mount("zq-small-disk", QFile::encodeName(this->folder).constData(), "tmpfs",
                    MS_NOSUID | MS_NODEV, options.constData()) == 0;
}

SmallDisk::~SmallDisk() {
    if (mounted) {
        umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
    }
}

namespace {

/// The rights of this thread that pass over the mode of a file or folder.
constexpr quint32 kOverridingRights =
    (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH) | (1U << CAP_FOWNER);

/// Sets the effective rights of this thread among the first 32, and returns those it had.
quint32 SetEffectiveRights(const std::function<quint32(quint32)>& change) {
    __user_cap_header_struct header{.version = _LINUX_CAPABILITY_VERSION_3, .pid = 0};
    __user_cap_data_struct rights[2] = {};
    EXPECT_EQ(syscall(SYS_capget, &header, rights), 0);
    const quint32 former = rights[0].effective;
    rights[0].effective = change(former) & rights[0].permitted;
    EXPECT_EQ(syscall(SYS_capset, &header, rights), 0);
    return former;
}

}  // namespace

LesserMode::LesserMode(QString path, unsigned removed) : path(std::move(path)) {
    struct stat status {};
    EXPECT_EQ(stat(QFile::encodeName(this->path).constData(), &status), 0);
    formerMode = status.st_mode & 07777;
    EXPECT_EQ(chmod(QFile::encodeName(this->path).constData(), formerMode & ~removed), 0);
    formerRights = SetEffectiveRights([](quint32 rights) { return rights & ~kOverridingRights; });
}

LesserMode::~LesserMode() {
    SetEffectiveRights([this](quint32) { return formerRights; });
    chmod(QFile::encodeName(path).constData(), formerMode);
}

FullDisk::FullDisk(qint64 largestFile) : formerLimit(LimitFileSize(largestFile)) {
    std::signal(SIGXFSZ, SIG_IGN);
}

FullDisk::~FullDisk() {
    LimitFileSize(formerLimit);
}

void WriteAsEarlierRelease(const QString& database, const QString& sql) {
    sqlite3* older = nullptr;
    ASSERT_EQ(sqlite3_open_v2(database.toUtf8().constData(), &older, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(older, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(older);
    sqlite3_close(older);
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
