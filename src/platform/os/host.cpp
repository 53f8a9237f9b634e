#include "platform/os/host.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>

namespace zq {
namespace {

struct FileSystemKind {
    QByteArrayList names;
    DriveType type;
};

const FileSystemKind kFileSystems[] = {
    {{"nfs", "nfs4", "cifs", "smb3", "smbfs", "afs", "ceph", "9p", "lustre", "fuse.sshfs", "fuse.glusterfs",
      "fuse.gvfsd-fuse"},
     DriveType::Remote},
    {{"iso9660", "udf"}, DriveType::CdRom},
    {{"tmpfs", "ramfs"}, DriveType::RamDisk},
    {{"vfat", "exfat"}, DriveType::Removable},
};

}  // namespace

QString GetUserID() {
    const passwd* user = getpwuid(geteuid());
    const QString name = user != nullptr ? QString::fromLocal8Bit(user->pw_name).trimmed() : QString();
    return name.isEmpty() ? "NoNetwork" : name;
}

DriveType GetDriveType(const QString& path) {
    if (!QFileInfo::exists(path)) {
        return DriveType::NoRoot;
    }
    const QStorageInfo storage(path);
    if (!storage.isValid()) {
        return DriveType::Unknown;
    }
    for (const auto& [names, type] : kFileSystems) {
        if (names.contains(storage.fileSystemType())) {
            return type;
        }
    }
    const QString mount = storage.rootPath();
    return mount.startsWith("/media/") || mount.startsWith("/run/media/") ? DriveType::Removable
                                                                          : DriveType::Local;
}

bool MoveToRecycleBin(const QString& path) {
    // Where Qt cannot make the bin, as on a new account, it uses the current folder and reports success.
    const QDir data(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QDir().mkpath(data.path());
    data.mkdir("Trash", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QFileInfo(data, "Trash").isDir() && QFile::moveToTrash(path);
}

bool OpenWithItsProgram(const QString& path) {
    // The opener gives up at once when it knows no program. Otherwise it may stay for as long as that program
    // runs, so it has no owner that would end it.
    constexpr int kTimeToGiveUp = 1500;
    auto* opener = new QProcess;
    QObject::connect(opener, &QProcess::stateChanged, opener, [opener](QProcess::ProcessState state) {
        if (state == QProcess::NotRunning) {
            opener->deleteLater();
        }
    });
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    // An absolute path cannot be mistaken for an option or a web address.
    opener->start("xdg-open", {QFileInfo(path).absoluteFilePath()});
    return opener->waitForStarted() && (!opener->waitForFinished(kTimeToGiveUp) || opener->exitCode() == 0);
}

bool StartProgram(const QString& path) {
    const QFileInfo program(path);
    return QProcess::startDetached(program.absoluteFilePath(), {}, program.absolutePath());
}

}  // namespace zq
