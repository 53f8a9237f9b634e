#include "starter/updater.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

#include "framework/installation.h"
#include "framework/tags.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/signatures.h"
#include "platform/tables/container.h"
#include "platform/tables/free_table.h"
#include "support/faults.h"
#include "support/new_desktop.h"
#include "support/stand_in.h"
#include "tariff/schema.h"

namespace zq {
namespace {

// A script that starts with #! and prints new, so a test can run the installed file and tell by
// its output that it arrived whole and executable.
constexpr auto kProgram = "#!/bin/sh\necho new\n";

/// What the maker states of a file: by default, its own name, the program folder and the first number.
struct Statement {
    QString name;
    QString place = "PROG DIR";
    int number = 1;
    QString key = "maker";
};

class Updates : public NewDesktop {
protected:
    Updates() { server.Connect(app); }

    /// Makes a key pair and returns its public half.
    QString MakeKey(const QString& name) {
        // The -W switch makes a secret key without a password, so that signing asks for nothing.
        // The .pub file holds a comment line and then the key, hence the last line is returned.
        RunTool("minisign", {"-G", "-W", "-s", name, "-p", name + ".pub"}, folder.Path());
        return ReadFile(folder.Path(name + ".pub")).trimmed().split('\n').last();
    }
    // Writes the public key into the installation file, where the updater looks for it. This also
    // has to come before Signed, which by default signs with the secret half made here.
    void TrustMaker() { PutFileTagVal("MAKER PUBLIC KEY", MakeKey("maker"), app.Path(Installation::kFile)); }
    QString Signed(const QString& file, const Statement& statement = {}) {
        const QString name = statement.name.isEmpty() ? QFileInfo(file).fileName() : statement.name;
        return SignedWith(file,
                          QString("FILENAME=%1; where_put=%2; update_num=%3")
                              .arg(name, statement.place, QString::number(statement.number)),
                          statement.key);
    }
    QString SignedWith(const QString& file, const QString& trustedComment, const QString& key = "maker") {
        // The text given with -t is covered by the signature, unlike minisign's untrusted comment,
        // and the signature lands beside the file with .minisig added to its name.
        RunTool("minisign", {"-S", "-s", key, "-m", file, "-t", trustedComment}, folder.Path());
        return file;
    }
    QString Zipped(const QString& name, const QStringList& files) {
        RunTool("zip", QStringList{"-j", folder.Path(name)} + files);
        return folder.Path(name);
    }
    void Publish(const QString& file, const QStringList& options = {}) {
        server.Run(QStringList{"publish", file} + options);
    }

    std::vector<Update> Check() { return CheckUpdate(app, StatusLine(app, note)); }
    void Start() {
        // The check is made anew for each start, so a row published between two starts is seen by
        // the second.
        Updater(app, {note, [](qint64, qint64) {}}).StartUpdate(Check());
    }
    /// What the next start would fetch.
    QStringList Outstanding() {
        // This runs a full check and so adds its status texts to shown, which matters where a test
        // counts texts or looks at the last ones.
        QStringList names;
        for (const Update& update : Check()) {
            names << update.Name();
        }
        return names;
    }

    StandIn server;
    QStringList shown;
    const StatusText note = [this](const QString& text) { shown << text; };
};

TEST_F(Updates, DataGoesWhereItsRowSaysOnceForEachNumber) {
    Publish(
        Zipped("codes.zip", {Offer("codes.dbf", "rows"), Offer("CODES.FPT", "memos"), Offer("stray", "x")}));
    Publish(Offer("note.txt", "first"), {"--to", "DATA DIR"});

    Start();
    // A zip delivers the members that share its stem, whatever their case: codes.dbf and CODES.FPT
    // arrive, stray does not.
    EXPECT_THAT(FilesIn(app.cStartDir, "codes.*"), SizeIs(2));
    EXPECT_THAT(FilesIn(app.cStartDir, "*.txt") + FilesIn(app.cStartDir, "stray"), IsEmpty());
    EXPECT_THAT(Outstanding(), ElementsAre("note.txt")) << "it has no folder to go to yet";

    app.SetInfo("DB LOC", folder.Make("data"));
    Start();
    Publish(Offer("note.txt", "second"), {"--to", "DATA DIR"});
    Start();

    EXPECT_EQ(ReadFile(folder.Path("data/note.txt")), "second");
    EXPECT_THAT(Outstanding(), IsEmpty());
    // Two records for three installations, since a newer number of note.txt replaces its record
    // instead of adding one.
    EXPECT_THAT(FreeTable::Open(app.Path("ZQSUBVER.DBF")).Records(), SizeIs(2));
}

TEST_F(Updates, AFolderIsNamedInAnyCaseOrTheRowIsRefusedAndComesAgain) {
    app.SetInfo("DB LOC", folder.Make("data"));
    const struct {
        const char* name;
        const char* place;
        QString landsIn;  ///< Empty for a refused row.
    } cases[] = {
        {"lower.txt", "data dir", folder.Path("data")},
        {"mixed.txt", " Prog Dir ", app.cStartDir},
        {"elsewhere.txt", "ELSEWHERE", {}},
        {"blank.txt", "", {}},
        {"spaced.txt", "DATA  DIR", {}},
    };
    QStringList refused;
    for (const auto& [name, place, landsIn] : cases) {
        Publish(Offer(name, name), {"--to", place});
        if (landsIn.isEmpty()) {
            refused << name;
        }
    }

    Start();

    for (const auto& [name, place, landsIn] : cases) {
        SCOPED_TRACE(name);
        for (const QString& where : {app.cStartDir, folder.Path("data")}) {
            // For a refused row landsIn is empty and equals neither folder, so the file must be in
            // neither of them.
            EXPECT_EQ(QFile::exists(PathIn(where, name)), where == landsIn);
        }
    }
    EXPECT_THAT(shown, Contains("Update refused: elsewhere.txt is to go to \"ELSEWHERE\", which is neither "
                                "PROG DIR nor DATA DIR"));
    EXPECT_THAT(shown.filter("which is neither PROG DIR nor DATA DIR"), SizeIs(refused.size()));
    EXPECT_THAT(shown, Not(Contains(HasText("Where_put"))));
    EXPECT_EQ(Outstanding(), refused);
}

TEST_F(Updates, AnUpdateThatWouldUnpackBeyondItsBoundIsRefusedBeforeAnythingIsWritten) {
    app.SetInfo("DB LOC", folder.Make("data"));
    const QStringList data = FolderDigest(folder.Path("data"));
    // A member of the zip's stem would be copied on to where its row says.
    for (const char* place : {"PROG DIR", "DATA DIR"}) {
        const QString stem = QString(place).left(4).toLower();
        // 1229 shifted by 20 bits is 1229 MiB, or 1288699904 bytes, which exceeds the bound of
        // 1073741824 bytes, or 1024 MiB.
        WriteZipBomb(folder.Path(stem + ".zip"), stem + ".dbf", qint64{1229} << 20);
        Publish(folder.Path(stem + ".zip"), {"--to", place});
    }
    Publish(Offer("after.txt", "the rows after a refused one still arrive"));

    Start();

    EXPECT_EQ(FolderDigest(folder.Path("data")), data);
    EXPECT_THAT(FilesIn(app.cStartDir, "*.dbf").filter(QRegularExpression("(prog|data)\\.dbf$")) +
                    FilesIn(app.Path(AppMisc::kDownloadFolder)),
                IsEmpty());
    EXPECT_EQ(ReadFile(app.Path("after.txt")), "the rows after a refused one still arrive");
    EXPECT_THAT(shown.filter(QRegularExpression("^Decompression failed for: .*(prog|data)\\.zip \\(.* would "
                                                "unpack to 1288699904 bytes, more than the 1073741824 that "
                                                "it may\\.\\)$")),
                SizeIs(2));
    EXPECT_THAT(Outstanding(), ElementsAre("prog.zip", "data.zip"));
}

TEST_F(Updates, ASignedFileIsInstalledOnlyUnderTheNamePlaceAndNumberItWasSignedFor) {
    TrustMaker();
    // The maker's starter, with its signature, offered as the main program.
    const QString starter = Signed(Offer("ZQSTART", kProgram));
    const QString offered = Offer("ZEMBTARIFF", kProgram);
    // The genuine signature of ZQSTART is put beside a file with the same bytes, so it verifies
    // there, and the stated name is the one thing that is wrong.
    QFile::copy(starter + kSignatureSuffix, offered + kSignatureSuffix);
    Publish(offered);
    Publish(Signed(Offer("placed", kProgram), {.place = "DATA DIR"}));
    Publish(Signed(Offer("numbered", kProgram), {.number = 3}), {"--number", "4"});
    Publish(SignedWith(Offer("unstated", kProgram), "timestamp:1767000000\tfile:unstated"));
    // A zip's row gives the number of its members.
    const QString tool = Signed(Offer("tool", kProgram));
    // The member is signed for update 1, but the zip's row says 2, and that number is applied to
    // it.
    Publish(Zipped("tool.zip", {tool, tool + kSignatureSuffix}), {"--number", "2"});
    // In any case, as the folder of the row may be written.
    Publish(Signed(Offer("fine", kProgram), {.name = "FINE", .place = "prog dir", .number = 7}),
            {"--number", "7"});

    Start();

    EXPECT_EQ(RunTool(app.Path("fine"), {}), "new\n");
    EXPECT_THAT(QDir(app.cStartDir).entryList(QDir::Files),
                UnorderedElementsAre(Installation::kFile, AppMisc::kInfoFile, AppMisc::kLogFile,
                                     "ZQSUBVER.DBF", "fine", "fine.minisig"));
    EXPECT_THAT(shown,
                testing::IsSupersetOf({
                    "Update refused: ZEMBTARIFF is offered for PROG DIR as update 1, but the maker signed "
                    "ZQSTART for PROG DIR as update 1",
                    "Update refused: placed is offered for PROG DIR as update 1, but the maker signed "
                    "placed for DATA DIR as update 1",
                    "Update refused: numbered is offered for PROG DIR as update 4, but the maker signed "
                    "numbered for PROG DIR as update 3",
                    "Update refused: the signature of unstated does not state its file, place and update "
                    "number",
                    "Update refused: tool is offered for PROG DIR as update 2, but the maker signed "
                    "tool for PROG DIR as update 1",
                }));
    EXPECT_THAT(Outstanding(), ElementsAre("ZEMBTARIFF", "placed", "numbered", "unstated", "tool.zip"));
}

TEST_F(Updates, ASignedProgramOlderThanTheInstalledOneIsRefusedWhateverNumberItsRowGives) {
    TrustMaker();
    // Puts each release in a folder of its own, because the name ZEMBTARIFF has to stay the same
    // for the signature, and lets the script print its number, so running the installed file tells
    // which release it is.
    const auto program = [&](int number) {
        const QString path = folder.Path(QString("release %1/ZEMBTARIFF").arg(number));
        QDir().mkpath(QFileInfo(path).path());
        WriteFile(path, QString("#!/bin/sh\necho %1\n").arg(number).toUtf8());
        return Signed(path, {.number = number});
    };
    const QString older = program(1);
    Publish(program(2), {"--number", "2"});
    Start();
    ASSERT_EQ(RunTool(app.Path("ZEMBTARIFF"), {}), "2\n");

    const struct {
        const char* name;
        int rowNumber;
        bool tableLost;
        const char* told;
    } cases[] = {
        {"a higher number on its row", 3, false,
         "Update refused: ZEMBTARIFF is offered for PROG DIR as update 3, but the maker signed ZEMBTARIFF for "
         "PROG DIR as update 1"},
        {"its own number, once the version table is lost", 1, true,
         "Update refused: ZEMBTARIFF of update 1 is older than the one installed, of update 2"},
    };
    for (const auto& [name, rowNumber, tableLost, told] : cases) {
        SCOPED_TRACE(name);
        shown.clear();
        if (tableLost) {
            // Without the table no record says that update 2 was installed, and the offer's own
            // number agrees with its signature, so the refusal has to come from the number in the
            // installed file's signature.
            QFile::remove(app.Path("ZQSUBVER.DBF"));
        }
        Publish(older, {"--number", QString::number(rowNumber)});

        Start();

        EXPECT_EQ(RunTool(app.Path("ZEMBTARIFF"), {}), "2\n");
        EXPECT_THAT(shown, Contains(told));
        EXPECT_THAT(Outstanding(), ElementsAre("ZEMBTARIFF"));
    }

    // A refusal must not block the way for good: a release newer than the installed one still goes
    // in and clears the list.
    Publish(program(4), {"--number", "4"});
    Start();
    EXPECT_EQ(RunTool(app.Path("ZEMBTARIFF"), {}), "4\n");
    EXPECT_THAT(Outstanding(), IsEmpty());
}

TEST_F(Updates, SignedProgramsAreInstalledRunnableAndTheStarterIsStaged) {
    // The key pair exists and signs, but the installation file does not name the key until later,
    // so the first start has to leave both programs alone.
    const QString key = MakeKey("maker");
    Publish(Signed(Offer("ZEMBTARIFF", kProgram)));
    const QString starter = Signed(Offer("ZQSTART", kProgram));
    Publish(Zipped("ZQstart.zip", {starter, starter + ".minisig"}));

    Start();
    EXPECT_THAT(Outstanding(), ElementsAre("ZEMBTARIFF", "ZQstart.zip")) << "no key is set";

    PutFileTagVal("MAKER PUBLIC KEY", key, app.Path(Installation::kFile));
    Start();
    EXPECT_EQ(RunTool(app.Path("ZEMBTARIFF"), {}), "new\n");
    // ZQSTART goes to specupdate instead of the program folder; the main program moves it into
    // place when it ends.
    EXPECT_EQ(RunTool(app.Path("specupdate/ZQSTART"), {}), "new\n");
    EXPECT_FALSE(QFile::exists(app.Path("ZQSTART")));
    EXPECT_THAT(Outstanding(), IsEmpty());
}

TEST_F(Updates, NothingThatTheMakerDidNotSignCanBecomeAProgram) {
    TrustMaker();
    const QString intruderKey = MakeKey("intruder");
    // If this arrived, the intruder's key would become the trusted one, and files signed with it
    // would pass from then on.
    Publish(Offer(Installation::kFile, TagAdd("MAKER PUBLIC KEY", intruderKey, {}).toUtf8()));
    Publish(Signed(Offer("foreign", kProgram), {.key = "intruder"}));
    // Byte 0x7F followed by ELF opens a Linux executable, so the content gives it away although
    // the name says text.
    Publish(Offer("unsigned.txt", "\177ELF and so on"));
    Publish(Zipped("inside.zip", {Offer("inside.dbf", "rows"), Offer("inside.so", kProgram)}));
    Publish(Offer("zembtariff", "echo a script without its first line"));
    Publish(Offer("zqmetafile", "echo a script without its first line"));
    // Signs the file; then Offer writes other content under the same name, so the signature that
    // remains beside it no longer fits.
    Signed(Offer("tampered", kProgram));
    Publish(Offer("tampered", QByteArray(kProgram) + "echo more\n"));

    Start();

    EXPECT_THAT(Outstanding(), SizeIs(7));
    EXPECT_THAT(shown.filter("Signature check failed"), SizeIs(7));
    EXPECT_THAT(
        QDir(app.cStartDir).entryList(QDir::Files),
        UnorderedElementsAre(Installation::kFile, AppMisc::kInfoFile, AppMisc::kLogFile, "ZQSUBVER.DBF"));
}

TEST_F(Updates, NothingReplacesTheLiveDatabaseOrWhatTheDesktopKeepsForItself) {
    QDir().mkpath(dataFolder);
    app.SetDatabaseFolder(dataFolder);
    const QString container = PathIn(dataFolder, kContainerFile);
    Container::Build(container, clock, [](Container& database) {
        database.CreateTable("T", {{"a", "INTEGER"}});
    });
    const Container colleague = Container::Open(container, clock);  // so that its lock file is there
    WriteFile(PathIn(dataFolder, kBusyMarkerFile), {});
    for (const char* name : {AppMisc::kDispFile, AppMisc::kSearchSettingsFile}) {
        WriteFile(app.Path(name), "[MINE]kept[/MINE]");
    }
    const QStringList database = FolderDigest(dataFolder);
    // Takes the digest lines of the three settings files alone, since the log and the version
    // table in the same folder do change during a start.
    const auto settings = [&] {
        return FolderDigest(app.cStartDir)
            .filter(QRegularExpression("^(ZQdisp|ZQsettings|ZEMBTARIFFinfo).sys "));
    };
    const QStringList kept = settings();

    const struct {
        const char* name;
        const char* destination;
    } hostile[] = {{kContainerFile, "DATA DIR"},           {"ZEMBTARIFF.DBC.lock", "DATA DIR"},
                   {"ZEMBTARIFF.DBC-journal", "DATA DIR"}, {"zembtariff_pub.dbc", "DATA DIR"},
                   {kBusyMarkerFile, "DATA DIR"},          {"ZQSUBVER.DBF", "PROG DIR"},
                   {AppMisc::kInfoFile, "PROG DIR"},       {AppMisc::kLogFile, "PROG DIR"},
                   {AppMisc::kDispFile, "PROG DIR"},       {AppMisc::kSearchSettingsFile, "PROG DIR"},
                   {"zembtariff.dbc", "PROG DIR"}};  // the program folder may be the database folder
    QStringList refused;
    for (const auto& [name, destination] : hostile) {
        Publish(Offer(name, "21 bytes of something"), {"--to", destination});
        refused << name;
    }
    // A zip delivers the files of its stem: here the container and the log.
    Publish(Zipped("ZEMBTARIFF.zip", {Offer(kContainerFile, "x"), Offer(AppMisc::kLogFile, "y")}),
            {"--to", "DATA DIR"});
    refused << "ZEMBTARIFF.zip";
    Publish(Offer("after.txt", "the rows after a refused one still arrive"));

    Start();

    EXPECT_EQ(FolderDigest(dataFolder), database);
    EXPECT_THAT(kept, SizeIs(3));
    EXPECT_EQ(settings(), kept);
    EXPECT_EQ(ReadFile(app.Path("after.txt")), "the rows after a refused one still arrive");
    // QDir's name filters ignore case unless told otherwise, so ZQSUBVER.DBF answers to *.dbf, and
    // a container would be found here however its name was written.
    EXPECT_THAT(QDir(app.cStartDir).entryList({"*.DBC", "*.dbf", "*.nfo"}, QDir::Files),
                ElementsAre("ZQSUBVER.DBF"));
    EXPECT_THAT(shown.filter("Update refused"), SizeIs(refused.size()));
    EXPECT_THAT(shown,
                Contains("Update refused: ZQSUBVER.DBF would replace ZQSUBVER.DBF, which no update may "
                         "replace"));
    EXPECT_EQ(Outstanding(), refused);
}

TEST_F(Updates, ARefusedRowHoldsBackNoOtherRowOfItsStem) {
    TrustMaker();
    QDir().mkpath(dataFolder);
    app.SetDatabaseFolder(dataFolder);
    const QStringList database = FolderDigest(dataFolder);
    // The program's row stands between two hostile rows of its stem, so that it meets one before and one
    // after it, whatever order the rows are taken in.
    Publish(Offer(kContainerFile, "21 bytes of something"), {"--to", "DATA DIR"});
    Publish(Signed(Offer("ZEMBTARIFF", kProgram)));
    Publish(Offer("zembtariff.log", "a forged log"));

    Start();

    EXPECT_EQ(RunTool(app.Path("ZEMBTARIFF"), {}), "new\n");
    EXPECT_EQ(FolderDigest(dataFolder), database);
    EXPECT_THAT(ReadFile(app.Path(AppMisc::kLogFile)), Not(HasText("a forged log")));
    EXPECT_THAT(shown.filter("Update refused"), SizeIs(2));
    EXPECT_THAT(Outstanding(), UnorderedElementsAre(kContainerFile, "zembtariff.log"));
}

TEST_F(Updates, AnOlderStarterIsRefusedAfterTheNewerOneHasLeftItsStagingFolder) {
    TrustMaker();
    const auto starter = [&](int number) {
        const QString path = folder.Path(QString("release %1/ZQSTART").arg(number));
        QDir().mkpath(QFileInfo(path).path());
        WriteFile(path, QString("#!/bin/sh\necho %1\n").arg(number).toUtf8());
        Signed(path, {.number = number});
        return Zipped(QString("release %1/ZQstart.zip").arg(number), {path, path + kSignatureSuffix});
    };
    const QString older = starter(1);
    Publish(starter(2), {"--number", "2"});
    Start();
    // As the main program does when it ends.
    for (const QString name : {"ZQSTART", "ZQSTART.minisig"}) {
        // After the move the staging folder holds neither file, so once the table is removed
        // below, the installed number can be read from the program folder alone.
        ASSERT_TRUE(QFile::rename(app.Path("specupdate/" + name), app.Path(name)));
    }

    QFile::remove(app.Path("ZQSUBVER.DBF"));
    Publish(older, {"--number", "1"});
    Start();

    EXPECT_THAT(shown,
                Contains("Update refused: ZQSTART of update 1 is older than the one installed, of update 2"));
    // An empty staging folder shows that the old starter was not even staged, from where it would
    // replace the newer one later.
    EXPECT_THAT(FilesIn(app.Path("specupdate")), IsEmpty());
    EXPECT_EQ(RunTool(app.Path("ZQSTART"), {}), "2\n");
}

TEST_F(Updates, ASignatureIsInstalledOnlyBesideItsFileWhateverCaseOrFolderItComesIn) {
    TrustMaker();
    const QString key = Installation(app).MakerPublicKey();
    const auto release = [&](const QString& name, int number) {
        const QString path = folder.Path(QString("release %1/%2").arg(number).arg(name));
        QDir().mkpath(QFileInfo(path).path());
        WriteFile(path, QString("#!/bin/sh\necho %1\n").arg(number).toUtf8());
        return Signed(path, {.number = number});
    };
    const QString older = release("ZEMBTARIFF", 1);
    Publish(release("ZEMBTARIFF", 2), {"--number", "2"});
    Start();
    // Read before the other rows go out, to be compared byte for byte afterwards. With release 1's
    // signature in its place, the installed release 2 would no longer be known as update 2, and an
    // older program could follow.
    const QByteArray installedSignature = ReadFile(app.Path("ZEMBTARIFF.minisig"));

    // The older signature, on its own row and alone in a zip, would tell the installed file's number no more.
    Publish(Offer("ZEMBTARIFF.minisig", ReadFile(older + kSignatureSuffix)));
    Publish(Zipped("ZEMBTARIFF.zip", {older + kSignatureSuffix}));
    // Beside the version table, a signature would stand among what the desktop keeps for itself.
    Publish(Signed(Offer("ZQSUBVER", kProgram)));
    // A member's signature in another case than the member, and both in a folder of the zip.
    const QString tool = release("TOOL", 1);
    // The zip then carries TOOL beside tool.minisig. They have to be paired without regard to
    // case, and the signature installed as TOOL.minisig, so that its name matches the file's.
    const QString lowerCase = folder.Make("lower") + "/tool.minisig";
    QFile::copy(tool + kSignatureSuffix, lowerCase);
    Publish(Zipped("tool.zip", {tool, lowerCase}));
    const QString nested = Signed(Offer("nested", kProgram));
    for (const QString& file : {nested, nested + kSignatureSuffix}) {
        QFile::copy(file, folder.Make("nested/bin") + '/' + QFileInfo(file).fileName());
    }
    // Run from the nested folder, zip -r stores bin/nested and bin/nested.minisig with their
    // folder, and both must still land directly in the program folder.
    RunTool("zip", {"-r", folder.Path("nested.zip"), "bin"}, folder.Path("nested"));
    Publish(folder.Path("nested.zip"));

    Start();

    EXPECT_EQ(ReadFile(app.Path("ZEMBTARIFF.minisig")), installedSignature);
    EXPECT_THAT(FilesIn(app.cStartDir, "ZQSUBVER*"), ElementsAre(HasText("ZQSUBVER.DBF")));
    EXPECT_EQ(RunTool(app.Path("TOOL"), {}), "1\n");
    // Reading the signed comment back with the maker's key shows that the installed signature
    // still belongs to the installed file.
    EXPECT_EQ(SignedComment(app.Path("TOOL"), key), "FILENAME=TOOL; where_put=PROG DIR; update_num=1");
    EXPECT_THAT(QDir(app.cStartDir).entryList({"TOOL*"}, QDir::Files, QDir::Name),
                ElementsAre("TOOL", "TOOL.minisig"));
    EXPECT_EQ(RunTool(app.Path("nested"), {}), "new\n");
    EXPECT_EQ(SignedComment(app.Path("nested"), key), "FILENAME=nested; where_put=PROG DIR; update_num=1");
    EXPECT_THAT(shown,
                testing::IsSupersetOf({
                    "Update refused: ZEMBTARIFF.minisig is a signature, which comes only with the file that "
                    "it signs",
                    "Update refused: ZEMBTARIFF.zip brings the signature ZEMBTARIFF.minisig without the file "
                    "that it signs",
                    "Update refused: ZQSUBVER would replace ZQSUBVER.minisig, which no update may replace",
                }));
    EXPECT_THAT(Outstanding(), ElementsAre("ZEMBTARIFF.minisig", "ZEMBTARIFF.zip", "ZQSUBVER"));
}

TEST_F(Updates, AVersionTableThatCannotBeReadIsMadeAnewFromTheServers) {
    Publish(Offer("first.txt", "1"));
    Publish(Offer("second.txt", "2"));
    // Five bytes are fewer than the 32 of a DBF header, while 4000 bytes of 0xFF are long enough
    // but make no sensible header. Both must lead to a new table instead of a start that fails.
    for (const QByteArray& damage : {QByteArray("short"), QByteArray(4000, '\xff')}) {
        SCOPED_TRACE(damage.size());
        WriteFile(app.Path("ZQSUBVER.DBF"), damage);
        shown.clear();

        Start();

        EXPECT_THAT(shown.filter("could not be read"), SizeIs(1));
        EXPECT_THAT(FreeTable::Open(app.Path("ZQSUBVER.DBF")).Records(), SizeIs(2));
        EXPECT_THAT(Outstanding(), IsEmpty());
    }
}

TEST_F(Updates, ARowThatTheLocalTableCouldNotHoldIsRefusedBeforeItIsFetched) {
    Publish(Offer("after.txt", "the rows after a refused one still arrive"));
    // The server's table may have wider fields than ours, which would keep neither of these whole.
    const QString longName = QString("a%1.txt").arg(QString(28, 'n'));
    ASSERT_EQ(longName.size(), 33);
    // Hides the fixture's member of the same name for the rest of the test; from here on, folder
    // is the server's.
    const QString folder = server.FtpPath("ZQCURRENTFILES");
    for (const QString& name : {longName, QString("big.txt")}) {
        WriteFile(PathIn(folder, name), "hostile");
    }
    using enum FreeField::Type;
    // Created under the name of the server's own table, it takes the place of the one that Publish
    // wrote. Its name field of 64 characters and number field of 15 digits hold both hostile
    // values without loss, so it is left to the updater to catch them.
    FreeTable table = FreeTable::Create(PathIn(folder, "ZQsubver.dbf"), {{"FILENAME", Character, 64},
                                                                         {"update_num", Numeric, 15},
                                                                         {"where_put", Character, 10},
                                                                         {"file_cmnt", Character, 60}});
    const auto row = [](const QString& name, qint64 number) {
        return Record{{"FILENAME", name}, {"update_num", number}, {"where_put", QString("PROG DIR")}};
    };
    // Shifting 1 by 32 gives 4294967296, which cut to 32 bits would be 0. The good row comes last
    // to show that the two refusals do not end the run.
    table.Append(std::vector{row(longName, 1), row("big.txt", qint64{1} << 32), row("after.txt", 1)});

    Start();

    EXPECT_EQ(ReadFile(app.Path("after.txt")), "the rows after a refused one still arrive");
    EXPECT_FALSE(QFile::exists(app.Path(longName)));
    EXPECT_FALSE(QFile::exists(app.Path("big.txt")));
    EXPECT_THAT(shown, Contains("Update refused: the name " + longName +
                                " is longer than the 32 characters that the version table holds"));
    EXPECT_THAT(shown, Contains("Update refused: big.txt has the update number 4294967296, which the version "
                                "table cannot hold"));
    EXPECT_THAT(Log(), HasText("Update refused: big.txt"));
    EXPECT_THAT(FreeTable::Open(app.Path("ZQSUBVER.DBF")).Records(), SizeIs(1));
    shown.clear();
    // Unlike the rows refused elsewhere, these two are not listed as outstanding, because the
    // check itself turns them away before the updater sees them.
    EXPECT_THAT(Outstanding(), IsEmpty());
    EXPECT_THAT(shown.filter("Update refused"), SizeIs(2)) << "told again at every start";
}

TEST_F(Updates, ANameWithAPathIsIgnored) {
    // The names try a parent folder, a backslash, a drive letter, a wildcard and a bare parent
    // folder. They reach the row through --name, while the published file itself is called
    // file.txt.
    for (const char* name : {"../escape.txt", "sub\\file.txt", "c:file.txt", "*.txt", ".."}) {
        Publish(Offer("file.txt", "x"), {"--name", name});
    }
    EXPECT_THAT(Outstanding(), IsEmpty());
}

TEST_F(Updates, WhatCouldNotBeFetchedUnpackedOrCopiedComesAgain) {
    for (const char* name : {"blocked.txt", "broken.zip", "fine.txt", "gone.txt", "later.txt"}) {
        Publish(Offer(name, "content"));
    }
    // A folder of that name stands where blocked.txt is to be copied, broken.zip is plain text and
    // not a zip, and gone.txt keeps its row while its file is taken away. The missing file ends
    // the fetching, so later.txt is outstanding too, though nothing is wrong with it.
    QDir(app.cStartDir).mkdir("blocked.txt");
    QFile::remove(server.FtpPath("ZQCURRENTFILES/gone.txt"));

    Start();

    EXPECT_THAT(Outstanding(), ElementsAre("blocked.txt", "broken.zip", "gone.txt", "later.txt"));
    EXPECT_THAT(shown.filter("Replacing"), SizeIs(5));
}

TEST_F(Updates, ALineThatTricklesTimesOutAndIsTriedOnceMore) {
    StandIn trickling({"--trickle"});
    trickling.Connect(app);
    // Clears the setting that would skip passive mode, so that passive mode is tried first and the
    // retry in normal mode is the second of two attempts.
    app.SetInfo("FORCE NONPASS", "");
    // A hundred seconds pass each second, so that the bursts come less than five minutes apart.
    const QDateTime start = clock.now;
    QElapsedTimer real;
    real.start();
    QTimer passing;
    // Three real seconds make the 300 seconds after which a slow transfer is cancelled. Two
    // attempts take about 600 seconds of this clock, which stays under the 1000 at which the
    // server would be stopped.
    passing.callOnTimeout([&] {
        clock.now = start.addMSecs(real.elapsed() * 100);
        if (start.secsTo(clock.now) > 1000) {
            trickling.Stop();  // it would otherwise go on until the whole table has come
        }
    });
    passing.start(0);

    EXPECT_THAT(Outstanding(), IsEmpty());

    EXPECT_THAT(shown.last(5),
                ElementsAre("Error in the FTP process", "Retrying download via normal mode FTP",
                            "Error in the FTP process", "Version download did not complete successfully",
                            "File not retrieved, Auto-update disabled"));
    EXPECT_EQ(Log().count(QRegularExpression("Cancelled after 300 seconds in which only \\d+ bytes moved")),
              2);
    // Shows that the transfers were ended by their own limit and not by stopping the server.
    EXPECT_LT(start.secsTo(clock.now), 1000);
}

TEST_F(Updates, AFileThatComesWithoutEndIsRefusedWholeAndHoldsBackOnlyItsOwnRow) {
    const struct {
        const char* name;
        QStringList flood;
    } cases[] = {
        // The size is neither told nor kept to, so only a count of the bytes as they come can stop it.
        {"the version table, of no told size", {"--flood", "ZQsubver.dbf"}},
        // A size told beforehand is refused before anything comes.
        {"an update that claims 3 GB", {"--flood", "big.bin", "--flood-size", "3000000000"}},
    };
    for (const auto& [name, flood] : cases) {
        SCOPED_TRACE(name);
        shown.clear();
        // The log is kept across the cases, so its length is noted here and the search below
        // starts at what this case has added.
        const qsizetype logged = QFileInfo(app.Path(AppMisc::kLogFile)).size();
        StandIn flooding(flood);
        flooding.Connect(app);
        flooding.Run({"publish", Offer("big.bin", "small")});
        flooding.Run({"publish", Offer("after.txt", "after")});
        // Should the refusal fail, the test ends with a failure, not with a full disk.
        QTimer::singleShot(std::chrono::seconds(60), [&] { flooding.Stop(); });

        Start();

        EXPECT_THAT(
            shown.filter(QRegularExpression(" was refused whole: it is larger than \\d+ bytes, the most "
                                            "that such a file may be$")),
            SizeIs(1));
        EXPECT_THAT(Log().mid(logged), testing::AllOf(Not(HasText("Retrying")), Not(HasText("non-Passive"))))
            << "another mode would bring the same file";
        // The part that had already come must be deleted as well, or refused data would still take
        // up the disk.
        EXPECT_THAT(FilesIn(app.Path(AppMisc::kDownloadFolder)), IsEmpty());
        EXPECT_FALSE(QFile::exists(app.Path("big.bin")));
    }
    // Comes from the second case: there big.bin alone is refused, whereas in the first the version
    // table itself fails and nothing can be installed.
    EXPECT_EQ(ReadFile(app.Path("after.txt")), "after");
    EXPECT_THAT(shown,
                Contains(QString("Update refused: big.bin was refused whole: it is larger than %1 bytes, "
                                 "the most that such a file may be")
                             .arg(kLargestUpdate)));
}

TEST_F(Updates, AFileThatClaimsTenBytesAndNeverEndsIsToldByNameAndReasonNotAsCompleted) {
    // The told size of 10 agrees with the ten bytes published, so a check of the size beforehand
    // passes, and just the endless data gives it away.
    StandIn flooding({"--flood", "big.bin", "--flood-size", "10"});
    flooding.Connect(app);
    flooding.Run({"publish", Offer("big.bin", "0123456789")});
    flooding.Run({"publish", Offer("after.txt", "after")});
    QTimer::singleShot(std::chrono::seconds(60), [&] { flooding.Stop(); });

    const QStringList refusals = Updater(app, {note, [](qint64, qint64) {}}).StartUpdate(Check());

    ASSERT_THAT(refusals, ElementsAre(HasText(QRegularExpression("^Downloads stopped at big\\.bin: .+"))));
    EXPECT_THAT(shown, Contains(refusals.front()));
    EXPECT_THAT(shown, Not(Contains("Downloads completed...")));
    EXPECT_THAT(FilesIn(app.Path(AppMisc::kDownloadFolder)), IsEmpty());
    EXPECT_FALSE(QFile::exists(app.Path("big.bin")));
    // Here the run stops at the file, so after.txt waits as well, unlike in the test before, where
    // big.bin was refused by its told size.
    EXPECT_THAT(Outstanding(), ElementsAre("big.bin", "after.txt"));
}

TEST_F(Updates, AServerThatIsDownOnlyDisablesThem) {
    server.Stop();

    EXPECT_THAT(Outstanding(), IsEmpty());

    EXPECT_THAT(shown.last(2), ElementsAre("Version download did not complete successfully",
                                           "File not retrieved, Auto-update disabled"));
    // The user is told on the status line alone; a server that is down brings up no prompt to be
    // answered.
    EXPECT_THAT(prompter.shown, IsEmpty());
}

}  // namespace
}  // namespace zq
