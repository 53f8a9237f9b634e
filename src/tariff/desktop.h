#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "framework/app_misc.h"
#include "platform/tables/container.h"
#include "tariff/context.h"

namespace zq {

/// One desktop: its services, its working context and its handle on the shared database.
class Desktop {
public:
    explicit Desktop(AppMisc& app);

    /// Opens a container in place of the open one, and makes its folder the database folder, forgetting why
    /// the one before could not be opened anew. Throws when it cannot be opened.
    void OpenDatabase(const QString& path);
    void CloseDatabase() { database.reset(); }
    [[nodiscard]] bool HasDatabase() const { return database.has_value(); }
    /// The same, and not in restricted mode.
    [[nodiscard]] bool HasUsableDatabase() const { return app.lAppOK2Run && HasDatabase(); }
    /// Throws when none is open. Windows ask for it each time, since a restore replaces it.
    [[nodiscard]] Container& Database();
    /// Whether the database's lock file was lost, and its container is back where it was: its folder was
    /// moved away and back, say. Opening it again then lets what the windows keep be saved.
    [[nodiscard]] bool CanRegainDatabase() const;
    /// Opens the database again where that is so. A lock of the lost lock file that is still held keeps its
    /// rows from the database opened anew as it keeps them from colleagues, so whoever holds one gives it up
    /// and locks anew: see Opening. Throws when the database cannot be opened.
    void RegainDatabase();
    /// The same, but a database that cannot be opened anew is logged, once for each reason, and the desktop
    /// stays on the one it had, which refuses every change, telling why it was not opened anew, and keeps
    /// what was typed in its windows for the next try. This is what every command of the main program does
    /// first.
    void RegainDatabaseIfItOpens();
    /// Which opening of a database this is: a lock taken in an earlier one is of a file no longer used.
    [[nodiscard]] int Opening() const { return opening; }
    /// Calls `follow` each time RegainDatabase has opened the database anew, while the result is kept, so
    /// that whoever holds a lock of the lost file takes it again in the new one at once: the two would meet
    /// on the same bytes of the one file, and the old one would keep this desktop's own commands from its
    /// rows.
    [[nodiscard]] std::shared_ptr<void> WhenRegained(std::function<void()> follow);

    AppMisc& app;
    Clock& clock;
    Prompter& prompter;
    ZEMBTARIFF context;

private:
    /// Tells of the open database's lost lock file and mended text indexes, and makes its folder the
    /// context's.
    void Watch(const QString& path);

    std::optional<Container> database;
    int opening = 0;
    /// Why the last try to open the database anew failed, until a try succeeds or finds nothing to open anew,
    /// or another database is opened.
    std::optional<QString> unopened;
    struct Followers {
        std::map<int, std::function<void()>> calls;
        int next = 0;
    };
    /// Shared with the results of WhenRegained, which may outlive the desktop.
    std::shared_ptr<Followers> followers = std::make_shared<Followers>();
};

}  // namespace zq
