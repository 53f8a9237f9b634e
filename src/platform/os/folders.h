#pragma once

#include <QStringList>
#include <QTemporaryDir>

// A pattern is a file name with * and ?, matched without regard to case; "*.*" matches every name.

namespace zq {

[[nodiscard]] bool MatchesPattern(const QString& name, const QString& pattern);

/// The paths of the matching files that lie directly in a folder, hidden ones too, in the order of their
/// names.
[[nodiscard]] QStringList FilesIn(const QString& folder, const QString& pattern = "*");

/// Erases those files for good, and says whether all of them are gone.
bool EraseFiles(const QString& folder, const QString& pattern = "*");

/// Renames a file within one drive, atomically taking the place of any file at `target`. Throws on failure.
void MoveOver(const QString& source, const QString& target);

/// A new folder inside an existing one, which goes with all its content when the result does. Throws on
/// failure.
[[nodiscard]] QTemporaryDir ScratchIn(const QString& folder);

/// Whether the user can create, write, read and delete files and subfolders there. Leaves no trace.
[[nodiscard]] bool CheckFullRights(const QString& folder);

}  // namespace zq
