/*
 * Packs, tests and unpacks archives in a scratch folder and checks the outcome against the source
 * files and against 7z, zip, unzip and Python as independent readers and writers. The fixture lays
 * down a tiny file and a large one that does not compress. A test then builds an archive with
 * AddToZip or an outside tool, may damage it or set up a disk or file fault, and calls TestZip or
 * Unzip. The failure tests expect an Error, and then look at the folder or the old archive to see
 * that nothing was left behind or lost.
 */
#include "platform/zip/zip.h"

#include "platform/os/files.h"
#include "support/faults.h"
#include "support/testing.h"

namespace zq {
namespace {

class ZipArchives : public testing::Test {
protected:
    ZipArchives() {
        WriteFile(small, "small");
        // Noise does not shrink when packed, so offsets into an archive stay close to offsets into
        // the file. ABadArchiveUnpacksNothing relies on this when it changes bytes at 500'000 and
        // expects to hit this member's data.
        WriteFile(large, Noise(600'000));
    }

    // Hidden and system entries are listed too, so that a forgotten scratch file shows up. QDir
    // sorts by name without regard to case, which lets callers use ElementsAre.
    static QStringList Names(const QString& path) {
        return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Must stay the first of these fields: they are initialised in order of declaration, and each
    // path below is built from the folder. The constructor's body runs after all of them.
    ScratchFolder folder;
    const QString small = folder.Path("a.txt");
    const QString large = folder.Path("large");
    const QString archive = folder.Path("it.zip");
    const QString target = folder.Make("deep/target");
};

TEST_F(ZipArchives, AnotherToolUnpacksWhatWeAddedInTwoCalls) {
    int percent = 0;
    AddToZip(archive, {small}, {"secret"});
    AddToZip(archive, {large}, {"secret", [&](const QString&, int done) { percent = done; }});

    EXPECT_EQ(percent, 100);
    // The technical listing names each member's method, so this shows the encryption that was
    // used, which a successful unpacking alone would not.
    EXPECT_THAT(RunTool("7z", {"l", "-slt", archive}), HasText("AES-256"));
    RunTool("7z", {"x", "-psecret", archive}, target);
    EXPECT_EQ(ReadFile(target + "/a.txt"), "small");
    EXPECT_EQ(ReadFile(target + "/large"), ReadFile(large));
}

// The archive is written aside and takes the place of the one of its name in any case, as every file that
// the program writes does: adding to it keeps the members it held, and leaves one archive and no scratch.
TEST_F(ZipArchives, AddingToAnArchiveNamedInAnotherCaseKeepsItsMembers) {
    AddToZip(archive, {small});
    AddToZip(folder.Path("IT.ZIP"), {large});

    // On a file system that tells cases apart, IT.ZIP would be a second file. The listing shows
    // that the archive also keeps the spelling it already had.
    EXPECT_THAT(Names(folder.Path()), UnorderedElementsAre("a.txt", "deep", "it.zip", "large"));
    EXPECT_THAT(Unzip(archive, target), UnorderedElementsAre(target + "/a.txt", target + "/large"));
    EXPECT_EQ(ReadFile(target + "/large"), ReadFile(large));
}

// A member of several megabytes is deflated in pieces on several threads: what is written must still be one
// deflate stream, with the checksum of the whole file, that any reader takes.
TEST_F(ZipArchives, AMemberOfManyPiecesIsReadByEveryToolAsItWas) {
    const QString pieces = folder.Path("pieces.bin");
    const QString empty = folder.Path("empty");
    // Text that repeats across the pieces' bounds, then bytes that do not compress.
    WriteFile(pieces, QByteArray("a line of a tariff that repeats; ").repeated(80'000) + Noise(1'700'000));
    WriteFile(empty, "");
    for (const QString password : {"", "secret"}) {
        SCOPED_TRACE(password.toStdString());
        // AddToZip adds to an archive that exists, so without this the second round would pack
        // into the first round's unencrypted archive.
        QFile::remove(archive);
        const QString out = folder.Make("out" + password);

        AddToZip(archive, {pieces, empty}, {password});

        // The 33-byte line repeated 80'000 times makes 2'640'000 bytes, and the noise brings the
        // file to 4'340'000. Two fifths of that is 1'736'000, so with 1'700'000 bytes of noise
        // only 36'000 are left for the packed text and the headers. Text that was stored, or
        // hardly compressed, would break the bound.
        EXPECT_LT(QFileInfo(archive).size(), QFileInfo(pieces).size() * 2 / 5);
        TestZip(archive, {password});
        Unzip(archive, out, "*", {password});
        EXPECT_EQ(ReadFile(out + "/pieces.bin"), ReadFile(pieces));
        EXPECT_EQ(ReadFile(out + "/empty"), "");
        RunTool("7z",
                password.isEmpty() ? QStringList{"t", archive} : QStringList{"t", "-p" + password, archive});
        // These two readers do not know AES encryption, so they only get the plain archive. The
        // script also demands that the empty member is marked as deflated, not stored.
        if (password.isEmpty()) {
            RunTool("unzip", {"-tq", archive});
            RunTool("/usr/bin/python3", {"-c", R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    assert {i.compress_type for i in z.infolist()} == {zipfile.ZIP_DEFLATED})",
                                         archive});
        }
    }
}

// The stored blocks of bytes that do not compress inflate whatever they hold: only the checksum of the whole
// member finds a byte changed in the last of its pieces.
TEST_F(ZipArchives, AByteChangedInTheLastPieceOfAMemberIsFound) {
    const QString pieces = folder.Path("pieces.bin");
    WriteFile(pieces, Noise(3'500'000));
    for (const QString password : {"", "secret"}) {
        SCOPED_TRACE(password.toStdString());
        QFile::remove(archive);
        AddToZip(archive, {pieces}, {password});
        QByteArray bytes = ReadFile(archive);
        // The noise is held almost byte for byte, so this offset falls near the end of the
        // 3'500'000 bytes of data and well before the archive's directory. The XOR flips one bit,
        // so the byte differs whatever it held.
        bytes[3'300'000] = static_cast<char>(bytes[3'300'000] ^ 0x20);
        WriteFile(archive, bytes);

        EXPECT_THROW(TestZip(archive, {password}), Error);
        EXPECT_THROW(Unzip(archive, target, "*", {password}), Error);
        EXPECT_THAT(Names(target), IsEmpty());
    }
}

TEST_F(ZipArchives, TheTraditionalEncryptionIsUnpackedByPatternOverExistingFiles) {
    RunTool("zip", {"-j", "-P", "secret", archive, small, large});
    WriteFile(target + "/A.TXT", "old");

    TestZip(archive, {"secret"});
    // The pattern matches a.txt in spite of the case, and the path returned carries the name of
    // the file already there, A.TXT.
    EXPECT_THAT(Unzip(archive, target, "*.TXT", {"secret"}), ElementsAre(target + "/A.TXT"));
    EXPECT_THAT(Names(target), ElementsAre("A.TXT"));
    EXPECT_EQ(ReadFile(target + "/A.TXT"), "small");
    // As in DOS patterns, *.* also takes a name without a dot, here large; hence two files.
    EXPECT_THAT(Unzip(archive, target, "*.*", {"secret"}), SizeIs(2));
}

TEST_F(ZipArchives, NoMemberLeavesTheFolderOrBecomesALink) {
    // Each member holds its own name as its content, so a file found later tells which member it
    // came from. The link is marked by its Unix mode, 0o120777, in the upper 16 bits of the
    // external attributes.
    RunTool("/usr/bin/python3", {"-c", R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for name in ['../up', '/tmp/absolute', '..\\back', 'sub/top', 'top', 'folder/', '..']:
        z.writestr(name, name)
    link = zipfile.ZipInfo('link')
    link.external_attr = 0o120777 << 16
    z.writestr(link, '/etc'))",
                                 archive});

    Unzip(archive, target);

    EXPECT_THAT(Names(target), ElementsAre("absolute", "back", "top", "up"));
    // The target's parent is where ../up would have landed had its path been followed.
    EXPECT_THAT(Names(folder.Path("deep")), ElementsAre("target"));
    // Both sub/top and top come down to the same name once folders are dropped; the content shows
    // that the later member is the one kept.
    EXPECT_EQ(ReadFile(target + "/top"), "top");
}

TEST_F(ZipArchives, ABadArchiveUnpacksNothing) {
    RunTool("zip", {"-j", "-P", "secret", archive, small, large});
    const QByteArray sound = ReadFile(archive);
    // In a directory entry the unpacked size is four bytes at offset 24, lowest first, and the
    // last entry is that of the large file. Its size, 600'000, is 0x0927C0, so the byte at +2 is
    // 0x09. Putting 0x01 there claims 75'712 bytes, fewer than the data yields; 0x7F claims
    // 8'333'248, more than it yields.
    const qsizetype claimedSize = sound.lastIndexOf("PK\x01\x02") + 24;
    const std::tuple<const char*, QByteArray, QString> cases[] = {
        {"wrong password", sound, "other"},
        {"no password", sound, ""},
        {"empty", "", "secret"},
        {"garbage", Noise(5000), "secret"},
        {"truncated", sound.chopped(100), "secret"},
        {"a changed byte", QByteArray(sound).replace(500'000, 3, "bad"), "secret"},
        {"more than it claims", QByteArray(sound).replace(claimedSize + 2, 1, "\x01"), "secret"},
        {"less than it claims", QByteArray(sound).replace(claimedSize + 2, 1, "\x7F"), "secret"},
    };
    for (const auto& [what, bytes, password] : cases) {
        SCOPED_TRACE(what);
        WriteFile(archive, bytes);

        EXPECT_THROW(TestZip(archive, {password}), Error);
        EXPECT_THROW(Unzip(archive, target, "*", {password}), Error);
        EXPECT_THAT(Names(target), IsEmpty());
    }
}

TEST_F(ZipArchives, AFullDiskLeavesNothingHalfWritten) {
    // Packed before the disk fills, so that the unpacking below has a whole archive to fail on.
    AddToZip(archive, {small, large});
    const FullDisk full(100'000);

    EXPECT_THROW(AddToZip(target + "/new.zip", {small, large}), Error);
    EXPECT_THROW(Unzip(archive, target), Error);
    EXPECT_THAT(Names(target), IsEmpty());
}

TEST_F(ZipArchives, AFileThatCannotBeReadLeavesTheArchiveAsItWas) {
    AddToZip(archive, {small});
    const QByteArray before = ReadFile(archive);
    const QString other = folder.Path("other.txt");
    WriteFile(other, "other");
    // The readable file is named first in the call below, so the failure comes when the packing
    // already has one member behind it.
    const UnreadableFile unreadable(large);

    try {
        AddToZip(archive, {other, large});
        ADD_FAILURE() << "The archive was written.";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind, ErrorKind::Outside);
        EXPECT_THAT(error.Text(), HasText("Could not read " + large));
    }

    EXPECT_EQ(ReadFile(archive), before);
    EXPECT_THAT(Names(folder.Path()), UnorderedElementsAre("a.txt", "deep", "it.zip", "large", "other.txt"));
}

// A file written while it is packed would leave a member that is neither what the file was nor what it is.
TEST_F(ZipArchives, AFileThatChangesWhileItIsPackedLeavesTheArchiveAsItWas) {
    AddToZip(archive, {small});
    const QByteArray before = ReadFile(archive);
    const QString pieces = folder.Path("pieces.bin");
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"grows", [&] { AppendToFile(pieces, "more"); }},
        {"is written over",
         [&] {
             const QDateTime modified = QFileInfo(pieces).lastModified();
             // The new bytes have the same length as the old, so the size gives nothing away in
             // this case, unlike in the one above.
             WriteFile(pieces, Noise(3'000'000));
             // Its time moved on, as a write a moment later would move it on any file system.
             QFile file(pieces);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(modified.addSecs(2), QFileDevice::FileModificationTime));
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        WriteFile(pieces, Noise(3'000'000));
        bool changed = false;
        // The progress callback runs in the midst of packing, which is what puts the change there.
        // It may be called many times, and the exchange lets only the first call make the change.
        const auto changeOnce = [&](const QString&, int) {
            if (!std::exchange(changed, true)) {
                change();
            }
        };

        try {
            AddToZip(archive, {pieces}, {{}, changeOnce});
            ADD_FAILURE() << "The archive was written.";
        } catch (const Error& error) {
            EXPECT_EQ(error.kind, ErrorKind::Outside);
            EXPECT_THAT(error.Text(),
                        HasText("Could not read " + pieces + ": it changed while it was packed"));
        }

        EXPECT_TRUE(changed);
        EXPECT_EQ(ReadFile(archive), before);
    }
}

TEST_F(ZipArchives, OldFilesStayUntilEveryMemberHasTakenItsPlace) {
    const QString zzz = folder.Path("zzz");
    WriteFile(zzz, "last");
    AddToZip(archive, {small, large, zzz});
    WriteFile(target + "/a.txt", "old a");
    WriteFile(target + "/LARGE", "old large");
    QDir(target).mkdir("zzz");  // the last member cannot take the place of a folder

    const Error fault = [&] {
        try {
            Unzip(archive, target);
        } catch (const Error& error) {
            return error;
        }
        return Error(ErrorKind::Program, ErrorNumber::Internal, "Nothing was thrown.");
    }();

    EXPECT_EQ(fault.kind, ErrorKind::Outside);
    EXPECT_THAT(fault.Text(), HasText("zzz"));
    EXPECT_THAT(Names(target), UnorderedElementsAre("LARGE", "a.txt", "zzz"));
    // The members that could be placed had old files in their way, so those must be back with
    // their content and, for LARGE, with their spelling.
    EXPECT_EQ(ReadFile(target + "/a.txt"), "old a");
    EXPECT_EQ(ReadFile(target + "/LARGE"), "old large");
}

TEST_F(ZipArchives, MembersWhoseNamesDifferOnlyInCaseAreRefusedWhole) {
    RunTool("/usr/bin/python3", {"-c", R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('Notes.txt', 'mine')
    z.writestr('NOTES.TXT', 'theirs')
    z.writestr('other.txt', 'other'))",
                                 archive});
    WriteFile(target + "/notes.txt", "old");

    try {
        Unzip(archive, target);
        ADD_FAILURE() << "The archive was unpacked.";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind, ErrorKind::Outside);
        EXPECT_THAT(error.Text(), HasText("holds both Notes.txt and NOTES.TXT"));
    }

    // The third member clashes with nothing, yet it is not unpacked either: the refusal comes
    // before any file is written to the target.
    EXPECT_THAT(Names(target), ElementsAre("notes.txt"));
    EXPECT_EQ(ReadFile(target + "/notes.txt"), "old");
}

}  // namespace
}  // namespace zq
