#pragma once

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <mutex>
#include <optional>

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

/// New files for one folder, written first into a scratch folder inside it and then put in place together.
/// Each takes the place of the file of its name, found without regard to case, but never of a folder, nor of
/// a name that another program takes meanwhile; if one cannot, those already put in place give way to the old
/// files again. Until then, and after a failure, the folder holds what it held.
class StagedFiles {
public:
    /// Throws when nothing can be written into the folder.
    explicit StagedFiles(const QString& folder);

    /// Where to write the file of that plain name before it is put in place.
    [[nodiscard]] QString Path(const QString& name);
    /// Writes the file of that plain name, to be put in place. Throws when it cannot be written. Several
    /// threads may write their files at once; the files are put in place in the order of their writing.
    void Write(const QString& name, const QByteArray& content);
    /// Puts the files in place, once they are safely on the disk, and gives their paths. Throws when one
    /// cannot be.
    QStringList PutInPlace();
    /// A text of a fault with the paths where the files wait read as those they were to take, which is all
    /// that the user knows of.
    [[nodiscard]] QString AsPlaced(const QString& text) const;
    /// Runs `write`, which writes the files here, and then puts them in place. A fault is thrown on in the
    /// words of AsPlaced.
    void WriteAndPlace(const std::function<void()>& write);

private:
    void SyncStaged() const;

    QString folder;
    QTemporaryDir scratch;
    std::mutex naming;
    QStringList names;
};

/// Whether the user can create, write, read and delete files and subfolders there. Leaves no trace.
[[nodiscard]] bool CheckFullRights(const QString& folder);
/// The same, with the system's reason where the user cannot: a full disk as well as missing rights.
[[nodiscard]] std::optional<QString> FullRightsFault(const QString& folder);

}  // namespace zq
