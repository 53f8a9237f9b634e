#pragma once

#include "platform/zip/zip.h"
#include "tariff/desktop.h"

// The database folder as a whole: into a zip, and back out of one.

namespace zq {

/// The files that lie directly in the database folder, fit to be packed while colleagues go on working:
/// a container is represented by a snapshot of it, made in `scratchFolder`. One too damaged for that is
/// listed as it is. Throws when there is no room for a snapshot.
[[nodiscard]] QStringList SnapshotFiles(Desktop& desktop, const QString& scratchFolder);

/// Throws unless the files hold a whole and sound database of ours.
void RequireSoundDatabase(const QStringList& files, Clock& clock);

/// Builds the text indexes of a database from outside afresh, before anyone uses it.
void RebuildTextIndexes(const QString& path, Clock& clock);

/// Puts the files of a zip in the place of those in the database folder, and removes the files that match the
/// `obsolete` patterns. The old container may be damaged or missing. Leaves the database closed.
///
/// False while a colleague has the database open; throws when the zip holds no sound database or a file
/// cannot be replaced. The folder is then as it was, and the database open if it was.
[[nodiscard]] bool ReplaceDatabase(Desktop& desktop, const QString& zip, const ZipOptions& options,
                                   const QStringList& obsolete = {});

}  // namespace zq
