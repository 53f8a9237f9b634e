/*
 * Tries the functions that depend on the system against the real one: the recycle bin, starting
 * programs, rights in folders and stored secrets. Scratch folders hold the test files, while the
 * bin and the key are looked up below the user's home folder.
 */
#include "platform/os/host.h"

#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/secrets.h"
#include "support/faults.h"
#include "support/testing.h"

namespace zq {
namespace {

TEST(Host, KnowsItsUserAndItsDrives) {
    EXPECT_EQ(GetUserID(), RunTool("id", {"-un"}).trimmed());
    EXPECT_EQ(GetDriveType("/dev/shm"), DriveType::RamDisk);
    EXPECT_EQ(GetDriveType("/no/such/folder"), DriveType::NoRoot);
}

TEST(Host, ARecycledFileCanBeFoundInTheBin) {
    const ScratchFolder folder;
    WriteFile(folder.Path("old.zip"), "kept");

    EXPECT_TRUE(MoveToRecycleBin(folder.Path("old.zip")));

    EXPECT_THAT(FilesIn(folder.Path()), IsEmpty());
    EXPECT_EQ(ReadFile(QDir::homePath() + "/.local/share/Trash/files/old.zip"), "kept");
    // The file has gone, so a second move has nothing to take and reports failure.
    EXPECT_FALSE(MoveToRecycleBin(folder.Path("old.zip")));
}

TEST(Host, AProgramStartsInItsOwnFolder) {
    const ScratchFolder folder;
    const QString program = folder.Path("a program");
    // The script writes to a relative path, so the file appears beside it only if the program
    // starts in its own folder.
    WriteFile(program, "#!/bin/sh\n: > started");
    // Without the right to execute, the start must report failure.
    EXPECT_FALSE(StartProgram(program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);

    EXPECT_TRUE(StartProgram(program));
    // StartProgram does not wait for the program to finish, so the test looks again until the file
    // is there, for up to 30 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(folder.Path("started")); }, 30'000));
}

TEST(Folders, TheRightsCheckTouchesNothingThatWasThere) {
    const ScratchFolder folder;
    WriteFile(folder.Path("test.txt"), "mine");
    std::ignore = folder.Make("test");

    EXPECT_TRUE(CheckFullRights(folder.Path()));

    EXPECT_THAT(QDir(folder.Path()).entryList(), ElementsAre(".", "..", "test", "test.txt"));
    EXPECT_EQ(ReadFile(folder.Path("test.txt")), "mine");
    for (const QString& unfit : {folder.Path("missing"), QString("/proc"), QString()}) {
        SCOPED_TRACE(testing::PrintToString(unfit));
        EXPECT_FALSE(CheckFullRights(unfit));
    }
    // With room for two bytes the folder still exists and allows access, but the check fails, so
    // it has to write something to be satisfied.
    const FullDisk full(2);
    EXPECT_FALSE(CheckFullRights(folder.Path()));
}

TEST(Secrets, OnlyTheUsersOwnKeyOpensThem) {
    const QString key = QDir::homePath() + "/.config/ZEMBTariff/secrets.key";
    const QString stored = Protect("päss<word>");

    EXPECT_EQ(Unprotect(stored), "päss<word>");
    // The same text is stored differently each time, so stored values cannot be compared with each
    // other.
    EXPECT_NE(Protect("päss<word>"), stored);
    // A shortened value gives no result at all, not a part of the text.
    EXPECT_EQ(Unprotect(stored.chopped(2)), std::nullopt);
    EXPECT_EQ(Unprotect(stored.left(20)), std::nullopt);
    EXPECT_FALSE(QFile::permissions(key).testAnyFlags(QFile::ReadGroup | QFile::ReadOther));

    QFile::remove(key);
    EXPECT_EQ(Unprotect(stored), std::nullopt);
}

}  // namespace
}  // namespace zq
