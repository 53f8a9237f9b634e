#pragma once

#include <optional>

#include "framework/app_misc.h"
#include "platform/os/instance_guard.h"

// What the programs check as they start. Whatever needs a window is returned for the caller to show.

namespace zq {

inline constexpr auto kReleaseNotesFile = "relinfo.dbf";

/// Leaves the sign by which the main program knows that the starter has run.
void SeqFileCreate(const AppMisc& app);
/// Whether that sign, which is used up, or the developers' override is there.
[[nodiscard]] bool SeqFileCheck(const AppMisc& app);

/// Keeps a user from running two programs with one caption. It holds the caption for as long as it lives.
class mqMutex {
public:
    explicit mqMutex(QString caption) : guard(caption.remove(' ')) {}

    [[nodiscard]] bool AlreadyRunning() const { return guard.WasTaken(); }
    static void DisplayPrevInstance(Prompter& prompter);

private:
    InstanceGuard guard;
};

/// Whether the user has full rights in the program folder and the database folder. Tells them where not.
bool CheckFolderRights(const AppMisc& app);

/// Whether the release notes are newer than those last shown. From now on they count as shown.
[[nodiscard]] bool Check4NewVerInfo(const AppMisc& app);

/// The RTF of the special notice that applies today to a database of this version (0 without one), if any.
[[nodiscard]] std::optional<QByteArray> Check4Notice(const AppMisc& app, double databaseVersion);

}  // namespace zq
