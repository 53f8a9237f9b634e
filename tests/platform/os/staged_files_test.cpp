#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <QDirIterator>
#include <QFile>

#include <cstddef>
#include <cstring>
#include <map>

#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "support/child_process.h"
#include "support/testing.h"

namespace zq {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

using Content = std::map<QString, QByteArray>;

/// Everything a folder holds, below it too: each entry with its bytes, "folder", or where a link leads.
Content ContentOf(const QString& folder) {
    Content content;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        content[QDir(folder).relativeFilePath(entry.filePath())] =
            entry.isSymLink() ? "link to " + entry.symLinkTarget().toUtf8()
            : entry.isDir()   ? QByteArray("folder")
                              : ReadFile(entry.filePath());
    }
    return content;
}

/// A folder with files to replace, one of them in another case, and what no file may take the place of.
QString Fixture(const QString& folder) {
    EXPECT_TRUE(QDir().mkpath(folder + "/sub") && QDir().mkpath(folder + "/blocked.htm"));
    WriteFile(folder + "/replaced.htm", "old replaced");
    WriteFile(folder + "/Case.htm", "old case");
    WriteFile(folder + "/kept.txt", "the user's own");
    WriteFile(folder + "/sub/inner.txt", "inside a folder");
    WriteFile(folder + "/blocked.htm/note.txt", "inside a folder of a page's name");
    EXPECT_TRUE(QFile::link(folder + "/sub", folder + "/linked.htm"));
    return folder;
}

std::unique_ptr<StagedFiles> Staged(const QString& folder, const QStringList& names) {
    auto files = std::make_unique<StagedFiles>(folder);
    for (const QString& name : names) {
        files->Write(name, "new " + name.toUtf8());
    }
    return files;
}

/// Places sets that fail at a chosen file, and one that succeeds, each into a fixture of its own in `root`.
void PlaceSetsInto(const QString& root) {
    struct Case {
        const char* what;
        QStringList names;
        const char* failing;
    };
    const Case cases[] = {
        {"at the first file", {"blocked.htm", "replaced.htm"}, "blocked.htm"},
        {"after a replaced file", {"replaced.htm", "blocked.htm", "new.htm"}, "blocked.htm"},
        {"after a new file", {"new.htm", "blocked.htm"}, "blocked.htm"},
        {"after a name in another case", {"case.htm", "blocked.htm"}, "blocked.htm"},
        {"after a new name given twice in two cases",
         {"twice.htm", "TWICE.htm", "blocked.htm"},
         "blocked.htm"},
        {"at a link to a folder, after all of them",
         {"replaced.htm", "new.htm", "case.htm", "linked.htm"},
         "linked.htm"},
    };
    for (int row = 0; const Case& failing : cases) {
        SCOPED_TRACE(failing.what);
        const QString folder = Fixture(QString("%1/%2").arg(root).arg(++row));
        const Content before = ContentOf(folder);

        EXPECT_THAT([&] { Staged(folder, failing.names)->PutInPlace(); },
                    ThrowsMessage<Error>(
                        HasSubstr((folder + '/' + failing.failing + ": Is a directory").toStdString())));

        EXPECT_EQ(ContentOf(folder), before);
    }

    const QString folder = Fixture(root + "/placed");
    Content after = ContentOf(folder);
    after["replaced.htm"] = "new replaced.htm";
    after["new.htm"] = "new new.htm";
    after["Case.htm"] = "new case.htm";
    after["twice.htm"] = "new TWICE.htm";
    const QStringList names{"replaced.htm", "new.htm", "case.htm", "twice.htm", "TWICE.htm"};

    EXPECT_EQ(Staged(folder, names)->PutInPlace(),
              QStringList({folder + "/replaced.htm", folder + "/new.htm", folder + "/Case.htm",
                           folder + "/twice.htm", folder + "/twice.htm"}));

    EXPECT_EQ(ContentOf(folder), after);
}

// The old file waits in the scratch folder under the staged name, which the undo must find there.
TEST(StagedPlacing, AFailureAtAnyFileLeavesTheFolderAsItWasAndASuccessOnlyTheNewFiles) {
    const ScratchFolder root;
    PlaceSetsInto(root.Path());
}

/// Makes this process's file systems refuse every renaming with flags, as many network shares do, and every
/// plain renaming too with `plainRefused`, unless it is 0.
void RefuseRenamingWithFlags(int plainRefused = 0) {
    const unsigned plain = plainRefused == 0 ? SECCOMP_RET_ALLOW : SECCOMP_RET_ERRNO | plainRefused;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 4, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_rename, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, plain),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    ASSERT_EQ(prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
    ASSERT_EQ(prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program), 0);
}

TEST(StagedPlacing, AFileSystemThatOffersNoExchangeGetsTheSameFolders) {
    const ScratchFolder root;
    ChildProcess share([&] {
        RefuseRenamingWithFlags();
        ASSERT_EQ(::renameat2(AT_FDCWD, "missing", AT_FDCWD, "other", RENAME_EXCHANGE), -1);
        ASSERT_EQ(errno, EINVAL) << "renaming with flags refused";
        PlaceSetsInto(root.Path());
    });
    EXPECT_TRUE(share.Succeeded());
}

// Where an old file cannot even be moved aside, nothing waits for the undo to bring back, and the scratch
// folder must not stay behind with the set in it as though an old file were kept there.
TEST(StagedPlacing, AnOldFileThatCannotBeMovedAsideLeavesTheFolderAsItWas) {
    const ScratchFolder root;
    const QString folder = Fixture(root.Path() + "/share");
    const Content before = ContentOf(folder);
    ChildProcess share([&] {
        auto files = Staged(folder, {"replaced.htm"});
        RefuseRenamingWithFlags(EACCES);
        EXPECT_THAT([&] { files->PutInPlace(); }, ThrowsMessage<Error>(HasSubstr("Permission denied")));
        files.reset();
        EXPECT_EQ(ContentOf(folder), before);
    });
    EXPECT_TRUE(share.Succeeded());
}

/// Whether another program puts a link that leads nowhere where a file stood, rather than a folder.
bool theirsIsALink = false;

/// Puts another program's folder, with a file of its own, or its link where a file stood, once: what that
/// program would do between the one reading of the target folder and the placing of a page. Safe in a signal
/// handler.
void PutTheirsAt(const char* path) {
    static bool taken = false;
    static char theirs[4096];
    if (!std::exchange(taken, true)) {
        ::unlink(path);
        if (theirsIsALink) {
            ::symlink("nowhere", path);
        } else {
            std::strcat(std::strcpy(theirs, path), "/theirs.txt");
            ::mkdir(path, 0700);
            ::close(::open(theirs, O_CREAT | O_WRONLY, 0600));
        }
    }
}

/// Has every renaming that moves an old file away, an exchange or, with `exchanges` false, a plain rename
/// into
/// `.replaced`, trapped and made here by calls the filter lets by, just after another program put its own
/// where the first such file stood.
void PutTheirsWhereTheFirstOldFileGoes(bool exchanges) {
    struct sigaction trapped {};
    trapped.sa_flags = SA_SIGINFO;
    trapped.sa_sigaction = [](int, siginfo_t* call, void* context) {
        auto& registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
        const bool exchange = call->si_syscall == SYS_renameat2;
        const auto* source = reinterpret_cast<const char*>(registers[exchange ? REG_RSI : REG_RDI]);
        const auto* target = reinterpret_cast<const char*>(registers[exchange ? REG_R10 : REG_RSI]);
        bool renamed = false;
        if (exchange) {
            static char aside[4096];
            PutTheirsAt(target);
            std::strcat(std::strcpy(aside, source), ".swap");
            renamed = ::renameat(AT_FDCWD, target, AT_FDCWD, aside) == 0 &&
                      ::renameat(AT_FDCWD, source, AT_FDCWD, target) == 0 &&
                      ::renameat(AT_FDCWD, aside, AT_FDCWD, source) == 0;
        } else {
            if (std::strstr(target, "/.replaced/") != nullptr) {
                PutTheirsAt(source);
            }
            renamed = ::renameat(AT_FDCWD, source, AT_FDCWD, target) == 0;
        }
        registers[REG_RAX] = renamed ? 0 : -errno;
    };
    ASSERT_EQ(sigaction(SIGSYS, &trapped, nullptr), 0);
    sock_filter trapExchanges[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, RENAME_EXCHANGE, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_filter trapPlainRenames[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_rename, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    if (!exchanges) {
        RefuseRenamingWithFlags();
    }
    const sock_fprog program =
        exchanges ? sock_fprog{static_cast<unsigned short>(std::size(trapExchanges)), trapExchanges}
                  : sock_fprog{static_cast<unsigned short>(std::size(trapPlainRenames)), trapPlainRenames};
    ASSERT_EQ(prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
    ASSERT_EQ(prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program), 0);
}

/// Whether the file system exchanges the old file into the scratch folder, or has it moved aside.
class AFolderPutWhereAFileStood : public testing::TestWithParam<bool> {};

// The folder is read once, before the files take their places: a folder that another program puts at a page's
// name meanwhile must not go with the scratch folder where the old file would have waited.
TEST_P(AFolderPutWhereAFileStood, SinceTheFolderWasReadIsBroughtBack) {
    const ScratchFolder root;
    const QString folder = Fixture(root.Path() + "/raced");
    Content expected = ContentOf(folder);
    expected["replaced.htm"] = "folder";
    expected["replaced.htm/theirs.txt"] = "";
    ChildProcess raced([&] {
        auto files = Staged(folder, {"new.htm", "replaced.htm", "Case.htm"});
        PutTheirsWhereTheFirstOldFileGoes(GetParam());
        EXPECT_THAT(
            [&] { files->PutInPlace(); },
            ThrowsMessage<Error>(HasSubstr((folder + "/replaced.htm: Is a directory").toStdString())));
        files.reset();
        EXPECT_EQ(ContentOf(folder), expected);
    });
    EXPECT_TRUE(raced.Succeeded());
}

INSTANTIATE_TEST_SUITE_P(StagedPlacing, AFolderPutWhereAFileStood, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& exchanges) {
                             return exchanges.param ? "Exchanged" : "MovedAside";
                         });

// What is neither a file nor a folder is told as a name already taken, as it is where it stands when the
// folder is read.
TEST(StagedPlacing, ALinkToNowherePutWhereAFileStoodIsToldAsANameTakenAndBroughtBack) {
    const ScratchFolder root;
    const QString folder = Fixture(root.Path() + "/raced");
    Content expected = ContentOf(folder);
    expected["replaced.htm"] = ("link to " + folder + "/nowhere").toUtf8();
    ChildProcess raced([&] {
        auto files = Staged(folder, {"new.htm", "replaced.htm", "Case.htm"});
        theirsIsALink = true;
        PutTheirsWhereTheFirstOldFileGoes(true);
        EXPECT_THAT([&] { files->PutInPlace(); },
                    ThrowsMessage<Error>(HasSubstr((folder + "/replaced.htm: File exists").toStdString())));
        files.reset();
        EXPECT_EQ(ContentOf(folder), expected);
    });
    EXPECT_TRUE(raced.Succeeded());
}

}  // namespace
}  // namespace zq
