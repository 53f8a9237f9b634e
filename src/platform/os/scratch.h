#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <memory>

// Working folders of our own among the system's temporary files, for the programs that read documents for us.
// A program that is killed cannot remove its folder; the next start removes it, once nobody owns it.

namespace zq {

class ByteLocks;

/// A new folder among the system's temporary files, named for its purpose, which goes with all its content
/// when this object does. It holds a lock that dies with this program, which tells a folder left behind by a
/// program that has ended from one still in use. Throws when it cannot be made.
class ProgramScratch {
public:
    explicit ProgramScratch(const QString& purpose, const QString& parent = QDir::tempPath());
    ~ProgramScratch();
    ProgramScratch(const ProgramScratch&) = delete;
    ProgramScratch& operator=(const ProgramScratch&) = delete;

    [[nodiscard]] QString Path() const { return folder.path(); }
    [[nodiscard]] QString FilePath(const QString& name) const { return folder.filePath(name); }

private:
    QTemporaryDir folder;
    std::unique_ptr<ByteLocks> owner;
};

/// Removes from `parent` the folders of ProgramScratch that no running program owns any more: only this
/// user's, only those whose lock nobody holds, and none made in the last minute (a folder exists a moment
/// before its lock does). Whatever cannot be removed stays. Returns how many went.
int RemoveAbandonedScratch(const QString& parent = QDir::tempPath());

}  // namespace zq
