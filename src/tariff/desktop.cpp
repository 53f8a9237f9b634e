#include "tariff/desktop.h"

#include <QDir>
#include <QFileInfo>

#include "platform/os/error.h"

namespace zq {
namespace {

Message LockFileLost(const QString& lockFile) {
    return {"Database Lock File Lost",
            "The lock file of the ZEMB Tariff database was removed or replaced while this desktop had "
            "the database open:\n\n     " +
                lockFile +
                "\n\nColleagues can no longer see what this desktop has locked, so no change is saved "
                "here until the database is back in its folder and opened anew. What was typed stays in its "
                "window: once the folder is back, save it there, and the database is opened anew for every "
                "window, as it is by any other command. Where the folder does not come back, copy any text "
                "you need, then close ZEMB Tariff and start it again.",
            Icon::Stop};
}

Message NotOpenedAnew(const QString& path, const QString& reason) {
    return {"Database Not Opened Anew",
            "The ZEMB Tariff database is back in its folder, but it could not be opened anew, so no change "
            "is saved here:\n\n     " +
                path + "\n\n" + reason +
                "\n\nWhat was typed stays in its window: once the cause is mended, save it there, and the "
                "database is opened anew for every window. Where it cannot be mended, copy any text you "
                "need, then close ZEMB Tariff and start it again.",
            Icon::Stop};
}

}  // namespace

Desktop::Desktop(AppMisc& app) : app(app), clock(app.clock), prompter(app.prompter) {
    context.dCurrEffDate = clock.Today();
}

void Desktop::OpenDatabase(const QString& path) {
    CloseDatabase();
    // What kept the one before from opening anew says nothing of this one.
    unopened.reset();
    database = Container::Open(path, clock);
    Watch(path);
}

void Desktop::Watch(const QString& path) {
    ++opening;
    context.cDBDir = QFileInfo(path).absolutePath();
    database->WhenLockFileIsLost([this, path] {
        // Once the folder is back, what keeps the changes out is what stopped the opening anew.
        if (unopened && CanRegainDatabase()) {
            prompter.Tell(NotOpenedAnew(QDir::toNativeSeparators(path), *unopened));
            return;
        }
        const QString lockFile = QDir::toNativeSeparators(path + LockFile::kSuffix);
        app.Write2Log("Lock file removed or replaced, no change is saved: " + lockFile);
        prompter.Tell(LockFileLost(lockFile));
    });
    database->WhenTextIndexesAreMended([this](const QString& fault) {
        app.Write2Log("The text indexes failed to follow a change and were built anew from their tables: " +
                      fault);
    });
}

bool Desktop::CanRegainDatabase() const {
    return database && database->IsLockFileBack() && QFileInfo(database->Path()).isFile();
}

void Desktop::RegainDatabase() {
    if (CanRegainDatabase()) {
        const QString path = database->Path();
        // Opened before the lost one is let go: a database that cannot be opened now leaves the desktop as it
        // was, still refusing changes, with its windows' text kept for the next try.
        Container opened = Container::Open(path, clock);
        app.Write2Log("The database is back, and opened anew: " + QDir::toNativeSeparators(path));
        CloseDatabase();
        database.emplace(std::move(opened));
        Watch(path);
        // A copy: a follower may give up following as it follows.
        const auto calls = followers->calls;
        for (const auto& [key, follow] : calls) {
            follow();
        }
    }
}

void Desktop::RegainDatabaseIfItOpens() {
    try {
        RegainDatabase();
        unopened.reset();
    } catch (const Error& error) {
        // Whatever its kind: ending the program would take what was typed in every window with it. The
        // reason is told where a change is refused for it, in place of the lost lock file, and logged once
        // for as long as it stays the same, as every command tries again.
        if (unopened != error.Text()) {
            app.Write2Log("The database could not be opened anew: " + error.Text());
        }
        unopened = error.Text();
    }
}

std::shared_ptr<void> Desktop::WhenRegained(std::function<void()> follow) {
    const int key = followers->next++;
    followers->calls.emplace(key, std::move(follow));
    return {nullptr, [key, kept = std::weak_ptr(followers)](void*) {
                if (const auto held = kept.lock()) {
                    held->calls.erase(key);
                }
            }};
}

Container& Desktop::Database() {
    if (!database) {
        throw Error(ErrorKind::Program, ErrorNumber::FileMissing, "No database is open.");
    }
    return *database;
}

}  // namespace zq
