#include "platform/os/byte_locks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <cerrno>

#include "platform/os/error.h"

namespace zq {
namespace {

constexpr mode_t kEveryoneMayWrite = 0666;

bool SetLock(int descriptor, short type, qint64 start, qint64 length) {
    struct flock range = {
        .l_type = type, .l_whence = SEEK_SET, .l_start = start, .l_len = length, .l_pid = 0};
    return fcntl(descriptor, F_OFD_SETLK, &range) == 0;
}

}  // namespace

ByteLocks::ByteLocks(const QString& path)
    : path(path),
      descriptor(open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                      kEveryoneMayWrite)) {
    if (descriptor < 0) {
        throw Error(ErrorKind::Outside, ErrorNumber::CannotWrite,
                    QString("Could not open %1: %2").arg(path, qt_error_string()), path);
    }
    // The umask of whoever comes first must not lock the colleagues out. The file stays empty.
    fchmod(descriptor, kEveryoneMayWrite);
}

ByteLocks::~ByteLocks() {
    close(descriptor);
}

bool ByteLocks::TryLock(qint64 start, qint64 length, Mode mode) {
    if (SetLock(descriptor, mode == Mode::Shared ? F_RDLCK : F_WRLCK, start, length)) {
        return true;
    }
    if (errno == EAGAIN || errno == EACCES) {
        return false;
    }
    throw Error(ErrorKind::Outside, ErrorNumber::CannotWrite,
                QString("Could not lock %1: %2").arg(path, qt_error_string()), path);
}

void ByteLocks::Unlock(qint64 start, qint64 length) noexcept {
    if (length > 0) {  // to the system, a length of zero means "to the end"
        SetLock(descriptor, F_UNLCK, start, length);
    }
}

}  // namespace zq
