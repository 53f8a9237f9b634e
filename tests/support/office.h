#pragma once

#include "support/scripted_prompter.h"
#include "support/testing.h"
#include "tariff/desktop.h"
#include "tariff/records.h"

namespace zq {

/// One user's machine: a program folder of its own, with the shared database open.
struct Workstation {
    Workstation(const QString& programFolder, const QString& user, const QString& container, Clock& clock);

    [[nodiscard]] QString Log() const;

    ScriptedPrompter prompter;
    AppMisc app;
    Desktop desktop{app};
};

/// Two desktops, mine and a colleague's, on one empty database.
class Office : public testing::Test {
protected:
    Office();

    [[nodiscard]] Container& Database() { return mine.Database(); }

    /// Stores a row as it stands, and returns it with its record number.
    template <class Fields>
    Fields Add(Fields row) {
        EXPECT_TRUE(Database().Transact([&] { row.recno = Database().Insert(row); }));
        return row;
    }

    /// Changes rows behind the back of the rules.
    void Set(const QString& table, const Where& where, const Record& fields);

    ScratchFolder folder;
    FakeClock clock;
    const QString databaseFolder = folder.Make("shared data");
    const QString containerPath;
    Workstation myStation;
    Workstation colleagueStation;
    Desktop& mine = myStation.desktop;
    Desktop& colleague = colleagueStation.desktop;
    ScriptedPrompter& prompter = myStation.prompter;
};

}  // namespace zq
