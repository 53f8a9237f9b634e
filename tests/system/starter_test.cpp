#include <iostream>

#include "support/display.h"
#include "support/project_paths.h"
#include "support/shared_tariff.h"
#include "support/stand_in.h"

namespace zq {
namespace {

constexpr auto kMainWindow = "^ZEMB Tariff System v[0-9.]+$";
constexpr auto kSplashWindow = "ZEMB Tariff System Startup";

/// The installed programs in my program folder, whose database is already there, and ZEMB's server.
class Starter : public SharedTariff {
protected:
    Starter() {
        RunTool("cmake", {"--install", BuildPath("."), "--prefix", mine.app.cStartDir});
        zemb.Connect(mine.app);
    }

    void TearDown() override {
        if (HasFailure()) {
            std::cout << myStation.Log().toStdString();
        }
    }

    StandIn zemb;
    VirtualDisplay display;
};

// The start of every working day: the starter checks the desktop, warns of a database that colleagues cannot
// share, asks ZEMB's server for newer programs, finds none, and hands over to the main program.
TEST_F(Starter, AnEverydayStartFindsNoUpdateAndHandsOverToTheMainProgram) {
    QProcess& starter = display.Launch(mine.app.Path("ZQSTART"));
    display.TurnTo(kSplashWindow);
    display.Close("ZEMB Tariff Database Location Warning");

    Await("the main program", [&] { return myStation.Log().contains("initialzed successfully"); });
    Await("the end of the starter", [&] { return starter.state() == QProcess::NotRunning; });

    EXPECT_EQ(starter.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(starter.exitCode(), 0);
    EXPECT_THAT(zemb.Log(), HasText("ZQsubver.dbf"));
    EXPECT_THAT(myStation.Log(),
                testing::AllOf(HasText("Version data retrieved"), HasText("Scanning for version updates"),
                               Not(HasText("Data Download screen"))));
    EXPECT_FALSE(QFile::exists(mine.app.Path("curSRVFILES.dbf"))) << "the server's list is not kept";

    display.TurnTo(kMainWindow);
    display.Press({"alt+f", "x"});
    display.Close("Exiting Application", {"y"});
    Await("the exit", [&] { return myStation.Log().contains("Exiting ZEMBTARIFF"); });
    EXPECT_THAT(myStation.Log(), Not(HasText("AERROR")));
}

}  // namespace
}  // namespace zq
