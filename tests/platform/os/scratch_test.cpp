/*
 * Makes scratch folders owned by a killed process, by a running child and by the test itself,
 * beside folders that merely resemble them, and counts what RemoveAbandonedScratch takes away. The
 * processes signal each other through files in the shared `temp` folder, so each step waits for a
 * file before it goes on.
 */
#include "platform/os/scratch.h"

#include <QDateTime>
#include <QFile>

#include <thread>

#include "platform/os/files.h"
#include "support/child_process.h"
#include "support/testing.h"

namespace zq {
namespace {

// Gives up after 3000 waits of 10 ms, about 30 seconds, so a child that fails cannot hang the
// test.
bool AwaitFile(const QString& path) {
    for (int tries = 0; tries < 3000 && !QFile::exists(path); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return QFile::exists(path);
}

/// Makes a folder look as if it was made two hours ago.
void Age(const QString& folder) {
    QFile owner(folder + "/.owner");
    ASSERT_TRUE(owner.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        owner.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
}

class Scratch : public testing::Test {
protected:
    /// The folder of a program that was killed while it read a document.
    QString LeftByAKilledProgram(const QString& purpose) {
        const QString told = temp.Path(purpose + ".path");
        ChildProcess program([&] {
            const ProgramScratch folder(purpose, temp.Path());
            WriteFile(folder.FilePath("1.doc"), "text");
            WriteFile(told, folder.Path().toUtf8());
            // Nobody makes this file: the wait keeps the child alive until Kill, so that the
            // destructor of `folder` does not tidy up first.
            AwaitFile(temp.Path("never"));
        });
        EXPECT_TRUE(AwaitFile(told));
        program.Kill();
        return QString::fromUtf8(ReadFile(told));
    }

    ScratchFolder temp;
};

TEST_F(Scratch, TheNextStartRemovesOnlyTheFoldersThatNoRunningProgramOwns) {
    const QString abandoned = LeftByAKilledProgram("word");
    const QString justLeft = LeftByAKilledProgram("metafile");
    ChildProcess colleague([&] {
        const ProgramScratch folder("word", temp.Path());
        WriteFile(temp.Path("colleague.path"), folder.Path().toUtf8());
        EXPECT_TRUE(AwaitFile(temp.Path("done")));
    });
    ASSERT_TRUE(AwaitFile(temp.Path("colleague.path")));
    const QString colleagues = QString::fromUtf8(ReadFile(temp.Path("colleague.path")));
    const ProgramScratch mine("metafile", temp.Path());
    const QString notOurs = temp.Make("ZQ-notes");
    const QString otherName = temp.Make("word-abc123");
    WriteFile(otherName + "/.owner", {});
    for (const QString& folder : {abandoned, colleagues, mine.Path(), otherName}) {
        Age(folder);
    }

    // Four folders were aged, yet one goes: `colleagues` and `mine` still have running owners, and
    // `otherName` has an owner file but a foreign name. `justLeft` has lost its owner too but is
    // too recent, until it is aged below.
    EXPECT_EQ(RemoveAbandonedScratch(temp.Path()), 1);

    EXPECT_FALSE(QFile::exists(abandoned));
    for (const QString& folder : {justLeft, colleagues, mine.Path(), notOurs, otherName}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_TRUE(QFile::exists(folder));
    }
    Age(justLeft);
    EXPECT_EQ(RemoveAbandonedScratch(temp.Path()), 1);
    EXPECT_FALSE(QFile::exists(justLeft));
    // Lets the colleague end, after both removals have met its folder while it was still in use.
    WriteFile(temp.Path("done"), {});
    EXPECT_TRUE(colleague.Succeeded());
    EXPECT_FALSE(QFile::exists(colleagues));  // it removed its own
    EXPECT_TRUE(QFile::exists(mine.Path() + "/.owner"));
}

}  // namespace
}  // namespace zq
