/*
 * Runs the build's install step into a scratch folder and checks that both programs and their
 * settings file arrive, whatever else does.
 */
#include "support/project_paths.h"
#include "support/testing.h"

namespace zq {
namespace {

TEST(ProgramFolder, IsInstalledWithBothProgramsAndTheirSettings) {
    const ScratchFolder programs;

    RunTool("cmake", {"--install", BuildPath("."), "--prefix", programs.Path()});

    EXPECT_THAT(QDir(programs.Path()).entryList(QDir::Files),
                testing::IsSupersetOf({"ZQSTART", "ZEMBTARIFF", "ZQinstall.sys"}));
}

}  // namespace
}  // namespace zq
