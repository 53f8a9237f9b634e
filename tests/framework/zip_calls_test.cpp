#include "framework/zip_calls.h"

#include "platform/os/error.h"
#include "support/new_desktop.h"

namespace zq {
namespace {

TEST_F(NewDesktop, TheZipCallsGiveANumberOnlyForAFaultTheUserCanMend) {
    const QString file = Offer("notes.txt", "notes");
    const QString archive = folder.Path("notes.zip");
    EXPECT_EQ(RUN_ZIP(app, archive, {file}), 0);
    EXPECT_EQ(RUN_UNZIP(app, archive, folder.Make("unpacked")), 0);
    EXPECT_NE(RUN_ZIP(app, folder.Make("in the way"), {file}), 0);

    // A fault of the program's own, here in what it shows of the progress, is no failed archive.
    const ZipOptions broken{.progress = [](const QString&, int) {
        throw Error(ErrorKind::Program, ErrorNumber::Internal, "A broken rule.");
    }};
    EXPECT_THROW(std::ignore = RUN_ZIP(app, folder.Path("other.zip"), {file}, broken), Error);
    EXPECT_THROW(std::ignore = RUN_UNZIP(app, archive, folder.Make("again"), broken), Error);
}

}  // namespace
}  // namespace zq
