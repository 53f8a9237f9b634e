#pragma once

#include <QSet>

#include "tariff/desktop.h"

// The folder of the user's choice that receives a set of files.

namespace zq {

/// Whether the root folder of a drive may be chosen. The system's own folders never may.
enum class DriveRoot { Refused, Accepted };

/// Lets the user choose one. Gives nothing when they cancel, or choose a folder that may not be used.
[[nodiscard]] std::optional<QString> PickOutputFolder(Desktop& desktop, DriveRoot root = DriveRoot::Refused);

/// Moves the files of the folder, but not hidden ones or subfolders, to the recycle bin; `question` is asked
/// first when it has any. False, with the user told why, when the output must not go ahead: there
/// is no such folder, the answer was not Yes, or a file had to stay.
[[nodiscard]] bool EmptyOutputFolder(Prompter& prompter, const QString& folder, const QString& question);

/// Shows, at every so many files, how far the writing has come. `number` counts from 1.
void ShowFileProgress(const ScopedProgress& progress, const QString& text, size_t number, size_t total);

/// Hands out plain file names that differ from each other, also where case does not count.
class DistinctNames {
public:
    /// The last component of `wanted`, with " (2)", " (3)" and so on before its extension when that is taken.
    [[nodiscard]] QString Take(const QString& wanted);

private:
    QSet<QString> taken;
};

}  // namespace zq
