#include "platform/os/files.h"

#include <QDir>

#include "platform/os/error.h"
#include "support/testing.h"

namespace zq {
namespace {

// A set told complete must not rest on a folder that could not be put on the disk.
TEST(SyncFolder, TellsAFolderGoneSinceItsFilesWerePutThere) {
    ScratchFolder temp;
    const QString kept = temp.Make("kept");
    const QString gone = temp.Path("gone");

    EXPECT_NO_THROW(SyncFolder(kept));
    try {
        SyncFolder(gone);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.number, ErrorNumber::CannotWrite);
        EXPECT_EQ(error.subject, gone);
        EXPECT_THAT(error.Text().toStdString(), testing::HasSubstr("No such file or directory"));
    }
}

}  // namespace
}  // namespace zq
