#pragma once

#include <QString>

// What the programs ask of the machine and the desktop they run on.

namespace zq {

/// The log-on name of the user; "NoNetwork" when the system has none for them.
[[nodiscard]] QString GetUserID();

/// The numbers appear in the log.
enum class DriveType { Unknown, NoRoot, Removable, Local, Remote, CdRom, RamDisk };

/// What kind of storage holds a file or folder; NoRoot when it does not exist.
[[nodiscard]] DriveType GetDriveType(const QString& path);

/// False, with the file still in its place, when it cannot go there.
[[nodiscard]] bool MoveToRecycleBin(const QString& path);

/// Hands a file to the program that the desktop associates with it; false when nothing could be started.
[[nodiscard]] bool OpenWithItsProgram(const QString& path);

/// Starts a program in its own folder, without arguments and independent of this process.
[[nodiscard]] bool StartProgram(const QString& path);

}  // namespace zq
