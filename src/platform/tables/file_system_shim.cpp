/*
 * Lets a SQLite file system sit on top of another and hand on the calls it does not treat itself.
 * The one below is kept in the shim's pAppData, where the forwarding functions find it. An open
 * file is one block of memory: the shim's own part first, then the file object of the system
 * below.
 */
#include "platform/tables/file_system_shim.h"

namespace zq {
namespace {

sqlite3_vfs* Below(sqlite3_vfs* shim) {
    return static_cast<sqlite3_vfs*>(shim->pAppData);
}

int FullPathname(sqlite3_vfs* shim, const char* name, int size, char* result) {
    // The system below must get itself as the argument, as it may look for its own data there.
    return Below(shim)->xFullPathname(Below(shim), name, size, result);
}

void* DlOpen(sqlite3_vfs* shim, const char* name) {
    return Below(shim)->xDlOpen(Below(shim), name);
}

void DlError(sqlite3_vfs* shim, int size, char* message) {
    Below(shim)->xDlError(Below(shim), size, message);
}

void (*DlSym(sqlite3_vfs* shim, void* library, const char* symbol))() {
    return Below(shim)->xDlSym(Below(shim), library, symbol);
}

void DlClose(sqlite3_vfs* shim, void* library) {
    Below(shim)->xDlClose(Below(shim), library);
}

int Randomness(sqlite3_vfs* shim, int size, char* bytes) {
    return Below(shim)->xRandomness(Below(shim), size, bytes);
}

int Sleep(sqlite3_vfs* shim, int microseconds) {
    return Below(shim)->xSleep(Below(shim), microseconds);
}

int CurrentTime(sqlite3_vfs* shim, double* time) {
    return Below(shim)->xCurrentTime(Below(shim), time);
}

int GetLastError(sqlite3_vfs* shim, int size, char* message) {
    return Below(shim)->xGetLastError(Below(shim), size, message);
}

int CurrentTimeInt64(sqlite3_vfs* shim, sqlite3_int64* time) {
    return Below(shim)->xCurrentTimeInt64(Below(shim), time);
}

}  // namespace

void PassOnTheRest(sqlite3_vfs& shim, sqlite3_vfs& below, int ownFileSize) {
    // Version 2 is the one that adds xCurrentTimeInt64, so the system below must provide that
    // method too.
    shim.iVersion = 2;
    // SQLite allocates this many bytes for each file: 48 of our own and 120 below make 168.
    shim.szOsFile = ownFileSize + below.szOsFile;
    shim.mxPathname = below.mxPathname;
    // Only the address is kept, so the system below must outlive the shim.
    shim.pAppData = &below;
    shim.xFullPathname = FullPathname;
    shim.xDlOpen = DlOpen;
    shim.xDlError = DlError;
    shim.xDlSym = DlSym;
    shim.xDlClose = DlClose;
    shim.xRandomness = Randomness;
    shim.xSleep = Sleep;
    shim.xCurrentTime = CurrentTime;
    shim.xGetLastError = GetLastError;
    shim.xCurrentTimeInt64 = CurrentTimeInt64;
}

sqlite3_file* FileBelow(sqlite3_file* file) {
    // Holds only for files that went through OpenBelow, which sets the pointer.
    return reinterpret_cast<ShimFile*>(file)->real;
}

int OpenBelow(sqlite3_vfs& below, sqlite3_filename name, sqlite3_file* file, int ownFileSize, int flags,
              int* outFlags, const sqlite3_io_methods& methods) {
    auto* ours = reinterpret_cast<ShimFile*>(file);
    // The offset must be the size given to PassOnTheRest, or the two parts would overlap or run
    // past the allocation.
    ours->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + ownFileSize);
    const int result = below.xOpen(&below, name, ours->real, flags, outFlags);
    // SQLite calls xClose even after a failed open if the methods are set. They are therefore set
    // exactly when the system below has set its own.
    ours->base.pMethods = ours->real->pMethods != nullptr ? &methods : nullptr;
    return result;
}

int SectorSizeBelow(sqlite3_file* file) {
    return FileBelow(file)->pMethods->xSectorSize(FileBelow(file));
}

int DeviceCharacteristicsBelow(sqlite3_file* file) {
    return FileBelow(file)->pMethods->xDeviceCharacteristics(FileBelow(file));
}

}  // namespace zq
