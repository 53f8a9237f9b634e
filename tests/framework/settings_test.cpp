/*
 * Tests the text format of the settings, the protection of passwords in files, the escaping of log
 * lines, the scrambling of PINs and the copying of a database. The tag tests work on plain
 * strings, while the Settings tests write through `app` and then look at the raw file. Tests of
 * failed writes hold a FullDisk in an inner block and inspect the files once it is gone.
 */
#include "framework/database_version.h"
#include "framework/installation.h"
#include "framework/tags.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "support/faults.h"
#include "support/office.h"

namespace zq {
namespace {

// An entry opens with </NAME> and closes with <NAME/>, the reverse of XML. Names match whatever
// their case and outer spaces, but values keep their spaces and line ends.
TEST(TagStrings, ReadingTakesTheFirstWholeEntry) {
    // The first of two entries wins, and another tag inside a value belongs to that value. A
    // missing closing half, or one that comes too early, gives an empty value.
    const std::pair<QString, QString> cases[] = {
        {"x</db loc> <a>\r\n<Db Loc/>y", " <a>\r\n"},
        {"</DB LOC>1<DB LOC/></DB LOC>2<DB LOC/>", "1"},
        {"</DB LOC></IN>1<IN/><DB LOC/>", "</IN>1<IN/>"},
        {"</DB LOC>open", ""},
        {"<DB LOC/></DB LOC>1<DB LOC/>", ""},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(TagGet(" Db Loc ", text), value);
        // Writing must make the tag readable again in every row, the damaged ones included.
        EXPECT_EQ(TagGet("DB LOC", TagAdd("db loc", "new", text)), "new");
    }
}

TEST(TagStrings, WritingKeepsAnEntrysPlace) {
    // A new entry gets a line break before it and its name in capitals.
    EXPECT_EQ(TagAdd("a", "1", ""), "\r\n</A>1<A/>");
    // An existing entry is rewritten where it stands, so the text before and after it keeps its
    // order.
    EXPECT_EQ(TagAdd("a", "3", "x</a>1<a/>\r\n</B>2<B/>"), "x</A>3<A/>\r\n</B>2<B/>");
}

TEST(TagStrings, MendingABrokenEntryLeavesTheValuesOfOthersAlone) {
    // The new entry takes the place of the stray half. In the first row the <A/> inside B's value
    // stays, though it looks like the missing half. In the second, "lost" has no closing half to
    // mark it as a value, so it is kept behind the new entry.
    const std::tuple<const char*, QString, QString> cases[] = {
        {"a closing half only", "<A/>\r\n</B>x<A/>y<B/>", "</A>new<A/>\r\n</B>x<A/>y<B/>"},
        {"an opening half only", "\r\n</A>lost\r\n</B>y<B/>", "\r\n</A>new<A/>lost\r\n</B>y<B/>"},
        {"a stray closing half before a whole entry", "<A/>\r\n</A>old<A/>\r\n</B>x</A>y<A/>z<B/>",
         "\r\n</A>new<A/>\r\n</B>x</A>y<A/>z<B/>"},
    };
    for (const auto& [damage, text, mended] : cases) {
        SCOPED_TRACE(damage);
        const QString written = TagAdd("a", "new", text);
        EXPECT_EQ(written, mended);
        EXPECT_EQ(TagGet("A", written), "new");
    }
}

class Settings : public Office {
protected:
    // The text as it lies on disk, without the decoding that Info() does.
    QString Content(const QString& file) { return ReadFile(app.Path(file)); }

    AppMisc& app = mine.app;
};

TEST_F(Settings, AFailedWriteLeavesTheOldInfoFile) {
    const QString before = Content(AppMisc::kInfoFile);
    {
        const FullDisk full(20);
        EXPECT_THROW(app.SetInfo("PREV RESP", "7"), Error);
    }
    EXPECT_EQ(Content(AppMisc::kInfoFile), before);
}

TEST_F(Settings, PasswordsAreReadInClearButNeverWrittenSo) {
    for (const char* tag : {"FTP PSWD", "AUTH PSWD", "PROXY LOGON PSWD"}) {
        SCOPED_TRACE(tag);
        // Puts the password into the file in clear, as someone editing it would.
        PutFileTagVal(tag, "by hand", app.Path(AppMisc::kInfoFile));
        EXPECT_EQ(app.Info(tag), "by hand");
        EXPECT_THAT(Content(AppMisc::kInfoFile), Not(HasText("by hand")));
        // The first read replaced the clear text in the file, and this one shows that the
        // protected form reads back the same.
        EXPECT_EQ(app.Info(tag), "by hand");
    }

    for (const char* tag : {"ftp pswd", "AUTH PSWD", "PROXY LOGON PSWD"}) {
        SCOPED_TRACE(tag);
        app.SetInfo(tag, "open sesame");
        EXPECT_EQ(app.Info(tag), "open sesame");
    }
    EXPECT_THAT(Content(AppMisc::kInfoFile), Not(HasText("sesame")));
}

TEST_F(Settings, TheFirstReadProtectsTheInstallationsSecrets) {
    const Installation installation(app);
    EXPECT_EQ(installation.FtpPort(), 21);

    // All four getters run before the loop first searches the file.
    for (const QString& secret : {installation.ArchivePassword(), installation.ExportPassword(),
                                  installation.AnonymousFtpPassword(), installation.PinKey()}) {
        SCOPED_TRACE(testing::PrintToString(secret));
        EXPECT_THAT(Content(Installation::kFile), Not(HasText(secret)));
    }
    EXPECT_EQ(installation.ArchivePassword(), "KP_W7RM2_");
    EXPECT_EQ(installation.ExportPassword(), "HV5TZ9LB6WE_");

    QFile::remove(app.Path(Installation::kFile));
    // The password is read from the file at each call, so it is not to be had once the file is
    // gone.
    EXPECT_THROW(std::ignore = installation.ArchivePassword(), Error);
}

TEST(LogText, NoTextFromOutsideBeginsALineOfTheLog) {
    // Characters that could break a line or steer a terminal are escaped: two hex digits for 0x85,
    // four for 0x2028. Backslashes and printable letters stay as they are. The zero character is
    // added as a QChar because it would end a C string.
    const std::pair<QString, QString> cases[] = {
        {"a\r\nb", "a\\r\\nb"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {QString("a") + QChar(0x85) + "b" + QChar(0x2028) + "c" + QChar(0x2029), "a\\x85b\\u2028c\\u2029"},
        {QString("\x1b[2J") + QChar(0) + "\x7f", "\\x1b[2J\\x00\\x7f"},
        {"\\ZQDATA\\tmp_1\\", "\\ZQDATA\\tmp_1\\"},
        {"Grüße, 1.1. Rates", "Grüße, 1.1. Rates"},
    };
    for (const auto& [text, logged] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(LogText(text), logged);
    }
}

TEST(PinScrambling, PadsWithZerosAndIsItsOwnInverse) {
    // Each character is XORed with the key's: '1' with '1' gives 0, '2' (0x32) with 'b' (0x62)
    // gives 0x50, which is 'P'. Past the end of the PIN a zero is used, so the key's "efgh" shows
    // through.
    const QByteArray scrambled = PINEncrypt("1234", "1bcdefgh", 8);

    EXPECT_EQ(scrambled, QByteArray("\0PPPefgh", 8));
    // The length is passed because the first byte is zero. The padding is not removed on the way
    // back.
    EXPECT_EQ(PINEncrypt(QString::fromLatin1(scrambled.constData(), 8), "1bcdefgh", 8),
              QByteArray("1234\0\0\0\0", 8));
}

using DatabaseCopy = Office;

TEST_F(DatabaseCopy, HasTheVersionButNoTables) {
    // 1.256 is expected back from the copy as 1.26, to two decimals.
    ASSERT_TRUE(Database().Transact([&] { SetDBVersion(Database(), 1.256); }));
    const QString target = folder.Make("copy");
    // Making a copy clears an old table file out of the target folder but leaves other files
    // there.
    WriteFile(target + "/stale.dbf", "");
    WriteFile(target + "/notes.txt", "");

    ASSERT_TRUE(CreateDBCopy(mine.app, Database(), target + "/new.dbc"));

    EXPECT_THAT(FilesIn(target), ElementsAre(target + "/new.dbc", target + "/notes.txt"));
    Container copy = Container::OpenPackage(target + "/new.dbc", clock);
    EXPECT_EQ(GetDBVersion(copy), 1.26);
    EXPECT_THAT(copy.Tables(), IsEmpty());
}

TEST_F(DatabaseCopy, AFailureIsLoggedAndHarmsNothing) {
    const QString target = folder.Make("copy");

    EXPECT_FALSE(CreateDBCopy(mine.app, Database(), ""));
    // A copy clears table files beside its target, so the live database's own folder must be
    // refused.
    EXPECT_FALSE(CreateDBCopy(mine.app, Database(), databaseFolder + "/beside.dbc"));
    {
        const FullDisk full(6000);
        EXPECT_FALSE(CreateDBCopy(mine.app, Database(), target + "/new.dbc"));
    }

    EXPECT_TRUE(QFile::exists(containerPath));
    // The copy that ran out of space leaves no partial file behind.
    EXPECT_THAT(FilesIn(target), IsEmpty());
    EXPECT_EQ(myStation.Log().count("CreateDBCopy: "), 3);
}

}  // namespace
}  // namespace zq
