/*
 * Locks byte ranges through one descriptor per object, opened in the constructor and given up in
 * the destructor. Descriptors of databases are also counted in a table shared by the whole
 * process, which puts off closing them until the last holder of the same file is gone. A
 * descriptor of -1 stands for a missing database, and each method that takes a range then acts as
 * if nobody held a lock.
 */
#include "platform/os/byte_locks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <cerrno>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/os/error.h"

namespace zq {
namespace {

constexpr mode_t kEveryoneMayWrite = 0666;

// The lock belongs to the open file description, so two objects in one process can shut each other
// out. The call returns at once instead of waiting, and it requires l_pid to be 0.
bool SetLock(int descriptor, short type, qint64 start, qint64 length) {
    struct flock range = {
        .l_type = type, .l_whence = SEEK_SET, .l_start = start, .l_len = length, .l_pid = 0};
    return fcntl(descriptor, F_OFD_SETLK, &range) == 0;
}

/// The handles of databases that wait to be closed, by the identity of their file.
class DatabaseHandles {
public:
    using Identity = std::pair<dev_t, ino_t>;

    // Counting by device and inode lets different paths to one file share a count.
    Identity Opened(int descriptor) {
        const std::scoped_lock guard(mutex);
        const Identity identity = IdentityOf(descriptor);
        ++files[identity].users;
        return identity;
    }

    /// Closes the handle, and those of the same file that wait, once no holder is left.
    void Done(int descriptor) {
        const std::scoped_lock guard(mutex);
        const auto file = files.find(IdentityOf(descriptor));
        if (file == files.end()) {
            close(descriptor);
            return;
        }
        // With two holders, the first to finish takes the count from 2 to 1 and its descriptor
        // only waits here; the second takes it to 0, and both are closed.
        file->second.waiting.push_back(descriptor);
        if (--file->second.users == 0) {
            for (const int waiting : file->second.waiting) {
                close(waiting);
            }
            files.erase(file);
        }
    }

private:
    struct Handles {
        int users = 0;
        std::vector<int> waiting;
    };

    static Identity IdentityOf(int descriptor) {
        struct stat status {};
        fstat(descriptor, &status);
        return {status.st_dev, status.st_ino};
    }

    // Guards the table, as holders may come and go on different threads.
    std::mutex mutex;
    std::map<Identity, Handles> files;
};

DatabaseHandles& Handles() {
    static DatabaseHandles handles;
    return handles;
}

}  // namespace

ByteLocks::ByteLocks(const QString& path, File file) : path(path), file(file) {
    const QByteArray name = QFile::encodeName(path);
    if (file == File::Database) {
        descriptor = open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (descriptor >= 0) {
            std::tie(device, inode) = Handles().Opened(descriptor);
            return;
        }
        // Only a missing file is accepted here, leaving the descriptor at -1; any other failure
        // goes on to the throw below.
        if (errno == ENOENT) {
            return;
        }
    } else {
        descriptor = open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kEveryoneMayWrite);
        struct stat opened {};
        if (descriptor >= 0 && fstat(descriptor, &opened) == 0) {
            // The umask of whoever comes first must not lock the colleagues out. The file stays empty.
            fchmod(descriptor, kEveryoneMayWrite);
            device = opened.st_dev;
            inode = opened.st_ino;
            return;
        }
        // The destructor does not run for an object whose constructor throws, so the descriptor
        // has to be closed here.
        if (descriptor >= 0) {
            close(descriptor);
            descriptor = -1;
        }
    }
    throw Error(ErrorKind::Outside, ErrorNumber::CannotWrite,
                QString("Could not open %1: %2").arg(path, qt_error_string()), path);
}

ByteLocks::~ByteLocks() {
    if (descriptor < 0) {
        return;
    }
    if (file == File::Database) {
        // Done may keep the descriptor open for other holders, and its locks would live on with
        // it, so they are dropped first. Start 0 with length 0 covers the whole file.
        SetLock(descriptor, F_UNLCK, 0, 0);
        Handles().Done(descriptor);
    } else {
        close(descriptor);
    }
}

bool ByteLocks::TryLock(qint64 start, qint64 length, Mode mode) {
    if (descriptor < 0 || SetLock(descriptor, mode == Mode::Shared ? F_RDLCK : F_WRLCK, start, length)) {
        return true;
    }
    // The system may report a conflicting lock by either number; anything else is a real failure.
    if (errno == EAGAIN || errno == EACCES) {
        return false;
    }
    throw Error(ErrorKind::Outside, ErrorNumber::CannotWrite,
                QString("Could not lock %1: %2").arg(path, qt_error_string()), path);
}

void ByteLocks::Unlock(qint64 start, qint64 length) noexcept {
    if (descriptor >= 0 && length > 0) {  // to the system, a length of zero means "to the end"
        SetLock(descriptor, F_UNLCK, start, length);
    }
}

bool ByteLocks::OthersHold(qint64 start, qint64 length) const {
    return OtherLockIn(start, length).has_value();
}

std::optional<std::pair<qint64, qint64>> ByteLocks::OtherLockIn(qint64 start, qint64 length) const {
    if (descriptor < 0) {
        return std::nullopt;
    }
    // Asking for an exclusive lock finds shared locks of others too, while this descriptor's own
    // never conflict. The system overwrites the struct with a lock in the way, or sets its type to
    // F_UNLCK when there is none.
    struct flock range = {
        .l_type = F_WRLCK, .l_whence = SEEK_SET, .l_start = start, .l_len = length, .l_pid = 0};
    if (fcntl(descriptor, F_OFD_GETLK, &range) != 0) {
        throw Error(ErrorKind::Outside, ErrorNumber::CannotRead,
                    QString("Could not test the locks of %1: %2").arg(path, qt_error_string()), path);
    }
    if (range.l_type == F_UNLCK) {
        return std::nullopt;
    }
    return std::pair<qint64, qint64>{range.l_start, range.l_len};
}

bool ByteLocks::IsInPlace() const {
    struct stat named {};
    const bool found = lstat(QFile::encodeName(path).constData(), &named) == 0;
    // A database that was missing counts as in place for as long as nothing appears under its
    // path.
    if (descriptor < 0) {
        return !found;
    }
    return found && named.st_dev == device && named.st_ino == inode;
}

}  // namespace zq
