#pragma once

#include "framework/app_misc.h"
#include "support/scripted_prompter.h"
#include "support/testing.h"

namespace zq {

/// A program folder as the installer leaves it: no settings of its own, and no database.
class NewDesktop : public testing::Test {
protected:
    NewDesktop();

    [[nodiscard]] QString Log() const;
    /// Writes a file among those that the server may be given, and returns its path.
    QString Offer(const QString& name, const QByteArray& content) const;

    ScratchFolder folder;
    FakeClock clock;
    ScriptedPrompter prompter;
    AppMisc app{folder.Make("programs"), "alice", clock, prompter};
    const QString dataFolder = folder.Path("shared/tariff data/");  ///< Does not exist yet.
};

}  // namespace zq
