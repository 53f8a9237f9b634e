/*
 * Reads and writes byte ranges of a file that must already exist. The size noted at opening bounds
 * every read and follows Write and Shorten, so growth from elsewhere goes unseen.
 */
#include "platform/tables/dbase/binary_file.h"

#include "platform/os/error.h"
#include "platform/os/files.h"

namespace zq::dbase {

BinaryFile::BinaryFile(const QString& path, QIODevice::OpenMode mode) : file(path) {
    // Unbuffered, so that a full disk shows at the write that meets it.
    if (!file.open(mode | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
        throw Error(ErrorKind::Outside, file.exists() ? ErrorNumber::CannotRead : ErrorNumber::FileMissing,
                    QString("Could not open %1: %2").arg(path, file.errorString()), path);
    }
    size = file.size();
}

QByteArray BinaryFile::Read(qint64 position, qint64 length) {
    // Subtracting from size, instead of adding length to position, cannot overflow on huge values:
    // with size 100, position 90 and length 20, 20 > 10 rejects the read.
    if (position < 0 || length < 0 || position > size || length > size - position) {
        Reject("it is shorter than it claims");
    }
    QByteArray bytes(length, Qt::Uninitialized);
    if (!file.seek(position) || file.read(bytes.data(), length) != length) {
        throw Error(ErrorKind::Outside, ErrorNumber::CannotRead,
                    QString("Could not read %1: %2").arg(file.fileName(), file.errorString()),
                    file.fileName());
    }
    return bytes;
}

void BinaryFile::Write(qint64 position, const QByteArray& bytes) {
    errno = 0;
    if (!file.seek(position) || file.write(bytes) != bytes.size()) {
        FailToWrite(file);
    }
    // Overwriting within the file leaves the size alone; 10 bytes written at 95 of 100 make it
    // 105.
    size = std::max(size, position + bytes.size());
}

void BinaryFile::Shorten(qint64 length) noexcept {
    file.resize(length);
    // Read back instead of set to length, so that it stays true even when the resize fails.
    size = file.size();
}

void BinaryFile::Reject(const QString& reason) const {
    throw Error(ErrorKind::Outside, ErrorNumber::BadFormat,
                QString("%1 cannot be used: %2.").arg(file.fileName(), reason), file.fileName());
}

}  // namespace zq::dbase
