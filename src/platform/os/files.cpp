#include "platform/os/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <system_error>

#include "platform/os/error.h"
#include "platform/os/signatures.h"

namespace zq {
namespace {

void Replace(const QString& path, const QByteArray& content, QFile::Permissions added) {
    errno = 0;
    QSaveFile file(path);
    // The explicit flush matters: commit() alone does not notice a full disk behind its buffer.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush() ||
        (added && !file.setPermissions(file.permissions() | added)) || !file.commit()) {
        try {
            FailToWrite(file);
        } catch (Error& error) {
            error.left = "A file that was there before was left as it was.";
            throw;
        }
    }
    SyncFolder(QFileInfo(path).absolutePath());
}

}  // namespace

void FailToWrite(const QFileDevice& file, int reason) {
    const bool full = reason == ENOSPC || reason == EDQUOT || reason == EFBIG ||
                      (reason == 0 && file.error() == QFileDevice::ResourceError);
    const QString text =
        reason != 0 ? QString::fromStdString(std::generic_category().message(reason)) : file.errorString();
    throw Error(ErrorKind::Outside, full ? ErrorNumber::DiskFull : ErrorNumber::CannotWrite,
                QString("Could not write %1: %2").arg(file.fileName(), text), file.fileName());
}

void SyncFolder(const QString& folder) {
    const auto fail = [&](int failure) {
        throw Error(ErrorKind::Outside, ErrorNumber::CannotWrite,
                    QString("Could not write %1: %2")
                        .arg(folder, QString::fromStdString(std::generic_category().message(failure))),
                    folder);
    };
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) {
        // A folder that may be written but not read cannot be synced by its user. Any other failure, such as
        // a folder gone since its files were put there or no handle left, means they may not be there.
        if (errno != EACCES && errno != EPERM) {
            fail(errno);
        }
        return;
    }
    const bool synced = ::fsync(handle) == 0;
    const int failure = errno;
    ::close(handle);
    if (!synced && failure != EINVAL && failure != ENOTSUP && failure != ENOSYS) {
        fail(failure);
    }
}

QString PathIn(const QString& folder, const QString& name) {
    const QDir dir(folder);
    if (!dir.exists(name)) {
        for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                return dir.filePath(entry);
            }
        }
    }
    return dir.filePath(name);
}

QString PlainFileName(const QString& name) {
    const qsizetype separator = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    const QString last = name.mid(separator + 1).remove(QChar::Null).trimmed();
    return last == "." || last == ".." ? QString() : last;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    QByteArray content;
    if (file.open(QIODevice::ReadOnly)) {
        content = file.readAll();
    }
    if (file.error() != QFileDevice::NoError) {
        throw Error(ErrorKind::Outside, file.exists() ? ErrorNumber::CannotRead : ErrorNumber::FileMissing,
                    QString("Could not read %1: %2").arg(path, file.errorString()), path);
    }
    return content;
}

std::optional<QByteArray> ReadOrdinaryFile(const QString& path, qint64 largest) {
    // Opened without waiting, as a pipe would make an open for reading wait for a writer; what was opened
    // is then checked, so that nothing can be put in the name's place between a look and the open.
    const int descriptor = open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    QFile file;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > largest ||
        !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(descriptor);
        return std::nullopt;
    }
    // One byte more than allowed tells a file that grew since it was looked at.
    QByteArray content = file.read(largest + 1);
    if (file.error() != QFileDevice::NoError || content.size() > largest) {
        return std::nullopt;
    }
    return content;
}

QString ReadTextFile(const QString& path) {
    const QByteArray bytes = ReadFile(path);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

void WriteFile(const QString& path, const QByteArray& content) {
    Replace(path, content, {});
}

void InstallFile(const QString& source, const QString& target) {
    const auto runnable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    Replace(target, ReadFile(source), IsProgramFile(source) ? runnable : QFile::Permissions());
}

void AppendToFile(const QString& path, const QByteArray& content) {
    errno = 0;
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.write(content) != content.size() || !file.flush()) {
        FailToWrite(file);
    }
}

}  // namespace zq
