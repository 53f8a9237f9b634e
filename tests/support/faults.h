#pragma once

#include <QString>

#include <cerrno>
#include <functional>
#include <utility>

#include "platform/os/error.h"

namespace zq {

/// The number of the Error that an action throws. The test fails when it throws none.
[[nodiscard]] ErrorNumber FaultOf(const std::function<void()>& action);

/// While it lives, no file of this process can grow beyond a size, as on a disk that has run full.
class FullDisk {
public:
    explicit FullDisk(qint64 largestFile);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    quint64 formerLimit;
};

/// While it lives, a folder is a small file system of its own, which fills up as a real disk does, also for
/// the programs that this process starts. Only where the test may mount one: `IsMounted` says.
class SmallDisk {
public:
    /// Room for that many bytes, and for that many files and folders, its own top folder among them.
    SmallDisk(QString folder, qint64 size, int entries = 1000);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    [[nodiscard]] bool IsMounted() const { return mounted; }

private:
    QString folder;
    bool mounted = false;
};

/// While it lives, a file or folder has a mode without the rights `removed`, and this thread gives up the
/// rights to pass over a mode that a test run by the system's administrator has.
class LesserMode {
public:
    LesserMode(QString path, unsigned removed);
    ~LesserMode();
    LesserMode(const LesserMode&) = delete;
    LesserMode& operator=(const LesserMode&) = delete;

private:
    QString path;
    unsigned formerMode = 0;
    quint32 formerRights = 0;
};

/// While it lives, nothing can be made, removed or renamed in a folder.
class ReadOnlyFolder : LesserMode {
public:
    explicit ReadOnlyFolder(QString folder) : LesserMode(std::move(folder), 0222) {}
};

/// While it lives, this thread cannot open a file.
class UnreadableFile : LesserMode {
public:
    explicit UnreadableFile(QString file) : LesserMode(std::move(file), 07777) {}
};

/// While it lives, the database engine cannot read one file of this process: every read of it fails with
/// an error number, EIO for a disk whose sectors have gone bad, ESTALE for a network share that has lost
/// the file. Writes and locks still work.
class FailingDisk {
public:
    explicit FailingDisk(const QString& path, int errorNumber = EIO);
    ~FailingDisk();
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;
};

/// Runs SQL on a database as an earlier release of the program writes to it: through SQLite, with its locks,
/// but without keeping the text indexes.
void WriteAsEarlierRelease(const QString& database, const QString& sql);

/// Bytes that do not compress, the same in every run.
[[nodiscard]] QByteArray Noise(qsizetype size);

/// Writes a zip whose one member unpacks to that many zero bytes (a whole number of MiB, below 4 GiB) from a
/// file about a thousandth of that size. Checksum and sizes are true: only unpacking shows what it is.
void WriteZipBomb(const QString& archive, const QString& member, qint64 size);

}  // namespace zq
