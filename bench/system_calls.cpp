// The program's own definitions of the system's file functions, which take the place of the C library's in
// every library of the process, SQLite and Qt included, and count each call on the share before passing it
// on. No header that declares those functions is included here, so that their types need not match.

#include "system_calls.h"

#include <dlfcn.h>
#include <linux/fcntl.h>

#include <cstdarg>
#include <cstring>
#include <string_view>

namespace zq {
namespace {

/// The folder in which the office keeps its database, as the benchmark's office names it.
constexpr std::string_view kShareFolder = "/shared data";
// Bounds onShare, which is indexed by descriptor. A descriptor at or above it counts as off the
// share, so neither marking nor lookup can run past the array.
constexpr int kMostDescriptors = 1 << 16;

// Qt's threads call the system too. The builtins stand for std::atomic, whose header declares those
// functions.
std::int64_t reads, writes, syncs, locks, other;
// One flag per descriptor number, set by the opening calls and cleared by close, because the
// system hands the same number out again for another file. It starts as all false, so a descriptor
// that was not opened through these definitions, such as a standard stream, is off the share.
bool onShare[kMostDescriptors];

bool IsOnShare(const char* path) {
    if (path == nullptr) {
        return false;
    }
    const std::string_view name(path);
    const size_t at = name.find(kShareFolder);
    // The folder's name must end the path or be followed by a slash: /tmp/a/shared data and
    // /tmp/a/shared data/x.db match, /tmp/a/shared database does not.
    return at != std::string_view::npos &&
           (at + kShareFolder.size() == name.size() || name[at + kShareFolder.size()] == '/');
}

bool IsOnShare(int descriptor) {
    return descriptor >= 0 && descriptor < kMostDescriptors &&
           __atomic_load_n(&onShare[descriptor], __ATOMIC_RELAXED);
}

/// A path relative to a folder on the share is on it too.
bool IsOnShare(int folder, const char* path) {
    // The system ignores the folder when the path is absolute, so the folder's flag matters only
    // for a relative one. AT_FDCWD is negative, so a path relative to the current folder is not
    // counted unless it names the share itself.
    return IsOnShare(path) || (path != nullptr && path[0] != '/' && IsOnShare(folder));
}

// Relaxed order is enough: no increment may be lost between threads, but nothing else is read on
// the strength of a counter.
void Count(std::int64_t& kind, bool counted) {
    if (counted) {
        __atomic_fetch_add(&kind, 1, __ATOMIC_RELAXED);
    }
}

// Records the outcome of an opening, and with share false also clears the flag for close, in which
// case nothing is counted. A failed opening gives -1, which has no flag to set but still counts,
// since the system was asked. The callers return right after this and their own callers then read
// errno, so nothing here may change it.
void Opened(int descriptor, bool share) {
    if (descriptor >= 0 && descriptor < kMostDescriptors) {
        __atomic_store_n(&onShare[descriptor], share, __ATOMIC_RELAXED);
    }
    Count(other, share);
}

// Looks up the definition that comes after this one in the search order, which is the C library's.
// Calling the function by its plain name would reach the replacement again and recurse without
// end. Each replacement keeps the result in a static, so the lookup is done once per function.
template <class Function>
Function Real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Covers both families of byte-range locks, those owned by an open file and those owned by the
// process, each with its set, wait and test command. Any other command of fcntl is counted under
// other.
bool IsLockCommand(int command) {
    return command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_OFD_GETLK ||
           command == F_SETLK || command == F_SETLKW || command == F_GETLK;
}

// These flags can create a file, and only then does the caller pass a mode. Reading an argument
// that was not passed is undefined, so without them the mode stays 0, which the system ignores.
bool NeedsMode(int flags) {
    return (flags & O_CREAT) != 0 || (flags & __O_TMPFILE) == __O_TMPFILE;
}

}  // namespace

// Each counter is read atomically, but the five are not one snapshot: a call made by another
// thread in the meantime may show in one and not in another. The counters are never reset, so the
// cost of one piece of work is the difference between two results.
ShareCalls ShareCallsSoFar() {
    const auto load = [](const std::int64_t& kind) { return __atomic_load_n(&kind, __ATOMIC_RELAXED); };
    return {load(reads), load(writes), load(syncs), load(locks), load(other)};
}

}  // namespace zq

using zq::Count;
using zq::IsOnShare;
using zq::Real;

// Seen by every library of the process, whatever the build hides by default.
#define ZQ_VISIBLE __attribute__((visibility("default")))

// NOLINTBEGIN(cert-dcl37-c, cert-dcl51-cpp, cppcoreguidelines-pro-type-vararg): these are the C library's
// names.
// Both families of opening pass a mode after their flags only when the flags ask for one.
#define ZQ_OPENING(name, parameters, arguments, share)           \
    extern "C" ZQ_VISIBLE int name parameters {                  \
        static const auto real = Real<int(*) parameters>(#name); \
        unsigned mode = 0;                                       \
        if (zq::NeedsMode(flags)) {                              \
            va_list rest;                                        \
            va_start(rest, flags);                               \
            mode = va_arg(rest, unsigned);                       \
            va_end(rest);                                        \
        }                                                        \
        const int descriptor = real arguments;                   \
        zq::Opened(descriptor, share);                           \
        return descriptor;                                       \
    }
// The last argument is pasted into the body as an expression, so it can use the parameters path
// and folder, and it is evaluated after the real call. The names with and without 64 are both
// defined because a library's build settings decide which of them it calls.
ZQ_OPENING(open, (const char* path, int flags, ...), (path, flags, mode), IsOnShare(path))
ZQ_OPENING(open64, (const char* path, int flags, ...), (path, flags, mode), IsOnShare(path))
ZQ_OPENING(openat, (int folder, const char* path, int flags, ...), (folder, path, flags, mode),
           zq::IsOnShare(folder, path))
ZQ_OPENING(openat64, (int folder, const char* path, int flags, ...), (folder, path, flags, mode),
           zq::IsOnShare(folder, path))

extern "C" ZQ_VISIBLE int close(int descriptor) {
    // The order matters. The flag must be read before it is cleared, and cleared before the real
    // close: as soon as that returns, another thread may open a file under the same number, and a
    // late clearing would wipe out the new file's flag.
    static const auto real = Real<int (*)(int)>("close");
    Count(zq::other, IsOnShare(descriptor));
    zq::Opened(descriptor, false);
    return real(descriptor);
}

// The parameter list must name its descriptor exactly descriptor, because the body uses that name.
// The call is counted before it is made, so one that fails counts as well.
#define ZQ_ON_DESCRIPTOR(kind, result, name, parameters, arguments) \
    extern "C" ZQ_VISIBLE result name parameters {                  \
        static const auto real = Real<result(*) parameters>(#name); \
        Count(zq::kind, IsOnShare(descriptor));                     \
        return real arguments;                                      \
    }
// On 64-bit Linux long has the width of ssize_t and off_t, and unsigned long that of size_t, so
// the arguments pass through unchanged without the system's headers.
ZQ_ON_DESCRIPTOR(reads, long, read, (int descriptor, void* buffer, unsigned long size),
                 (descriptor, buffer, size))
ZQ_ON_DESCRIPTOR(reads, long, pread, (int descriptor, void* buffer, unsigned long size, long offset),
                 (descriptor, buffer, size, offset))
ZQ_ON_DESCRIPTOR(reads, long, pread64, (int descriptor, void* buffer, unsigned long size, long offset),
                 (descriptor, buffer, size, offset))
ZQ_ON_DESCRIPTOR(writes, long, write, (int descriptor, const void* buffer, unsigned long size),
                 (descriptor, buffer, size))
ZQ_ON_DESCRIPTOR(writes, long, pwrite, (int descriptor, const void* buffer, unsigned long size, long offset),
                 (descriptor, buffer, size, offset))
ZQ_ON_DESCRIPTOR(writes, long, pwrite64,
                 (int descriptor, const void* buffer, unsigned long size, long offset),
                 (descriptor, buffer, size, offset))
ZQ_ON_DESCRIPTOR(writes, int, ftruncate, (int descriptor, long size), (descriptor, size))
ZQ_ON_DESCRIPTOR(writes, int, ftruncate64, (int descriptor, long size), (descriptor, size))
ZQ_ON_DESCRIPTOR(syncs, int, fsync, (int descriptor), (descriptor))
ZQ_ON_DESCRIPTOR(syncs, int, fdatasync, (int descriptor), (descriptor))
ZQ_ON_DESCRIPTOR(other, int, fstat, (int descriptor, void* status), (descriptor, status))
ZQ_ON_DESCRIPTOR(other, int, fstat64, (int descriptor, void* status), (descriptor, status))
ZQ_ON_DESCRIPTOR(other, long, lseek, (int descriptor, long offset, int whence), (descriptor, offset, whence))
ZQ_ON_DESCRIPTOR(other, long, lseek64, (int descriptor, long offset, int whence),
                 (descriptor, offset, whence))
ZQ_ON_DESCRIPTOR(other, int, fchmod, (int descriptor, unsigned mode), (descriptor, mode))
ZQ_ON_DESCRIPTOR(other, int, fchown, (int descriptor, unsigned owner, unsigned group),
                 (descriptor, owner, group))

#define ZQ_FCNTL(name)                                                                    \
    extern "C" ZQ_VISIBLE int name(int descriptor, int command, ...) {                    \
        static const auto real = Real<int (*)(int, int, ...)>(#name);                     \
        va_list arguments;                                                                \
        va_start(arguments, command);                                                     \
        void* argument = va_arg(arguments, void*);                                        \
        va_end(arguments);                                                                \
        Count(zq::IsLockCommand(command) ? zq::locks : zq::other, IsOnShare(descriptor)); \
        return real(descriptor, command, argument);                                       \
    }
ZQ_FCNTL(fcntl)
ZQ_FCNTL(fcntl64)

#define ZQ_ON_PATH(result, name, parameters, arguments)             \
    extern "C" ZQ_VISIBLE result name parameters {                  \
        static const auto real = Real<result(*) parameters>(#name); \
        Count(zq::other, IsOnShare(path));                          \
        return real arguments;                                      \
    }
ZQ_ON_PATH(int, stat, (const char* path, void* status), (path, status))
ZQ_ON_PATH(int, stat64, (const char* path, void* status), (path, status))
ZQ_ON_PATH(int, lstat, (const char* path, void* status), (path, status))
ZQ_ON_PATH(int, lstat64, (const char* path, void* status), (path, status))
ZQ_ON_PATH(int, statx, (int folder, const char* path, int flags, unsigned mask, void* status),
           (folder, path, flags, mask, status))
ZQ_ON_PATH(int, fstatat, (int folder, const char* path, void* status, int flags),
           (folder, path, status, flags))
ZQ_ON_PATH(int, fstatat64, (int folder, const char* path, void* status, int flags),
           (folder, path, status, flags))
ZQ_ON_PATH(int, access, (const char* path, int mode), (path, mode))
ZQ_ON_PATH(int, faccessat, (int folder, const char* path, int mode, int flags), (folder, path, mode, flags))
ZQ_ON_PATH(int, unlink, (const char* path), (path))
ZQ_ON_PATH(int, unlinkat, (int folder, const char* path, int flags), (folder, path, flags))
ZQ_ON_PATH(int, mkdir, (const char* path, unsigned mode), (path, mode))
ZQ_ON_PATH(int, rmdir, (const char* path), (path))
ZQ_ON_PATH(int, rename, (const char* path, const char* target), (path, target))
ZQ_ON_PATH(int, linkat, (int folder, const char* source, int targetFolder, const char* path, int flags),
           (folder, source, targetFolder, path, flags))
ZQ_ON_PATH(long, readlink, (const char* path, char* buffer, unsigned long size), (path, buffer, size))
// A folder is read through the C library, whose own calls to the system pass by the definitions above:
// opening it takes two calls, and its entries one call to begin with and one to learn that there are no more,
// which is what a folder of a few files takes.
namespace zq {
namespace {

// The folders of the share that can be remembered as open at one time. With all slots taken,
// Remember changes nothing, and the reading and closing of a further folder go uncounted.
constexpr int kMostFolders = 64;
void* sharedFolders[kMostFolders];

// Puts the folder into the first empty slot, or with share false empties the slot that holds it.
// The compare and exchange makes finding and taking a slot one step, so two threads cannot take
// the same one. A failed exchange writes the slot's value into expected, which is why it is set
// anew for each slot.
void Remember(void* folder, bool share) {
    for (void*& slot : sharedFolders) {
        void* expected = share ? nullptr : folder;
        if (__atomic_compare_exchange_n(&slot, &expected, share ? folder : nullptr, false, __ATOMIC_RELAXED,
                                        __ATOMIC_RELAXED)) {
            return;
        }
    }
}

bool IsSharedFolder(void* folder) {
    for (void*& slot : sharedFolders) {
        // Empty slots hold null, so a null folder would otherwise match one of them.
        if (folder != nullptr && __atomic_load_n(&slot, __ATOMIC_RELAXED) == folder) {
            return true;
        }
    }
    return false;
}

}  // namespace
}  // namespace zq

extern "C" ZQ_VISIBLE void* opendir(const char* path) {
    static const auto real = Real<void* (*)(const char*)>("opendir");
    void* folder = real(path);
    if (IsOnShare(path)) {
        Count(zq::other, true);
        // A folder that could not be opened costs one call, not two. Remember then exchanges null
        // for null, which leaves the table as it was.
        Count(zq::other, folder != nullptr);
        zq::Remember(folder, true);
    }
    return folder;
}

// Only the null that ends the listing is counted here; the read that fetched the entries is added
// by closedir. A folder of three files, opened, read to its end and closed, thus counts two reads
// and three others, five calls in all.
#define ZQ_READDIR(name)                                                  \
    extern "C" ZQ_VISIBLE void* name(void* folder) {                      \
        static const auto real = Real<void* (*)(void*)>(#name);           \
        void* entry = real(folder);                                       \
        Count(zq::reads, entry == nullptr && zq::IsSharedFolder(folder)); \
        return entry;                                                     \
    }
ZQ_READDIR(readdir)
ZQ_READDIR(readdir64)

extern "C" ZQ_VISIBLE int closedir(void* folder) {
    static const auto real = Real<int (*)(void*)>("closedir");
    if (zq::IsSharedFolder(folder)) {
        Count(zq::reads, true);  // the first of its entries
        Count(zq::other, true);
        // Forgotten before the real closedir frees it, since a later opendir may return the same
        // address for a folder that is not on the share.
        zq::Remember(folder, false);
    }
    return real(folder);
}
// NOLINTEND(cert-dcl37-c, cert-dcl51-cpp, cppcoreguidelines-pro-type-vararg)
