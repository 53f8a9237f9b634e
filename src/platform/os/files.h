#pragma once

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <optional>

class QFileDevice;

namespace zq {

/// The path of `name` in `folder`: that of an existing entry whatever its case, else as `name` spells it.
[[nodiscard]] QString PathIn(const QString& folder, const QString& name);

/// The last component of a name from outside, whichever slashes it uses; empty when nothing usable is left.
[[nodiscard]] QString PlainFileName(const QString& name);

/// The whole content of a file. Throws when it cannot be read.
[[nodiscard]] QByteArray ReadFile(const QString& path);

/// The content of an ordinary file of at most `largest` bytes, a link followed; nothing for a folder, a
/// device, a pipe, a larger file or one that cannot be read. It never waits on what the path names, so that a
/// name from outside cannot stall or flood the program.
[[nodiscard]] std::optional<QByteArray> ReadOrdinaryFile(const QString& path, qint64 largest);

/// The same as text: UTF-8 where it is that, else Latin-1, as in a file that was prepared by hand.
[[nodiscard]] QString ReadTextFile(const QString& path);

/// Creates or replaces a file atomically and durably. Throws when that fails, leaving an earlier file as it
/// was, unless only the sync of the folder failed once the new file stood in its place.
void WriteFile(const QString& path, const QByteArray& content);

/// Puts on the disk what a folder lists: the names made, replaced or removed in it, which a sync of the files
/// themselves does not, so that after a power cut a file renamed into place may be missing. Throws when the
/// system fails to, or the folder cannot be opened, as when it is gone; a folder that may be written but not
/// read, or a file system that cannot sync a folder, as some shares cannot, is left to the file system.
void SyncFolder(const QString& folder);

/// Copies a file in the same way. The copy of a program can be run from its first moment.
void InstallFile(const QString& source, const QString& target);

/// Adds to the end of a file, creating it when missing. Throws when that fails.
void AppendToFile(const QString& path, const QByteArray& content);

/// Throws the reason why a file could not be written: the system's own, `reason` being the error number that
/// the failed call left (read where it failed, since Qt keeps no text of its own for some, a full disk among
/// them), else Qt's.
[[noreturn]] void FailToWrite(const QFileDevice& file, int reason = errno);

}  // namespace zq
