/*
 * Sets up two workstations on one newly created container file and one clock, while program
 * folder, prompter and desktop are separate for each. Rows that tests store or change go through
 * the first station's connection.
 */
#include "support/office.h"

#include <QFile>

#include "framework/installation.h"
#include "platform/os/files.h"
#include "support/project_paths.h"
#include "tariff/schema.h"

namespace zq {

Workstation::Workstation(const QString& programFolder, const QString& user, const QString& container,
                         Clock& clock)
    : app(programFolder, user, clock, prompter) {
    // An open transaction keeps every colleague from committing for as long as the user takes to answer.
    prompter.prompting = [this](const QString& title) {
        EXPECT_FALSE(desktop.HasDatabase() && desktop.Database().InTransaction())
            << "a transaction is open while the user is asked: " << qPrintable(title);
    };
    WriteFile(app.Path(Installation::kFile), ReadFile(SourcePath("resources/ZQinstall.sys")));
    desktop.OpenDatabase(container);
    app.SetInfo("DB LOC", desktop.context.cDBDir);
}

QString Workstation::Log() const {
    const QString path = app.Path(AppMisc::kLogFile);
    // A log that has not been written yet reads as empty.
    return QFile::exists(path) ? QString::fromUtf8(ReadFile(path)) : QString();
}

// Relies on the order of the members: the container is created while `containerPath` is
// initialised, before either station opens it.
Office::Office()
    : containerPath(Container::Create(PathIn(databaseFolder, kContainerFile), clock, SchemaSql()).Path()),
      myStation(folder.Make("my programs"), "alice", containerPath, clock),
      colleagueStation(folder.Make("other programs"), "bob", containerPath, clock) {}

// An update that meets no row gives false, so a mistaken `where` does not pass for a change.
void Office::Set(const QString& table, const Where& where, const Record& fields) {
    EXPECT_TRUE(Database().Transact([&] { return Database().Update(table, where, fields) > 0; }));
}

}  // namespace zq
