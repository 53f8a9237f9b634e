#include "starter/updater.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

#include "framework/installation.h"
#include "framework/tags.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/tables/container.h"
#include "platform/tables/free_table.h"
#include "support/new_desktop.h"
#include "support/stand_in.h"
#include "tariff/schema.h"

namespace zq {
namespace {

constexpr auto kProgram = "#!/bin/sh\necho new\n";

class Updates : public NewDesktop {
protected:
    Updates() { server.Connect(app); }

    /// Makes a key pair and returns its public half.
    QString MakeKey(const QString& name) {
        RunTool("minisign", {"-G", "-W", "-s", name, "-p", name + ".pub"}, folder.Path());
        return ReadFile(folder.Path(name + ".pub")).trimmed().split('\n').last();
    }
    void TrustMaker() { PutFileTagVal("MAKER PUBLIC KEY", MakeKey("maker"), app.Path(Installation::kFile)); }
    QString Signed(const QString& file, const QString& key = "maker") {
        RunTool("minisign", {"-S", "-s", key, "-m", file}, folder.Path());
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
        Updater(app, {note, [](qint64, qint64) {}}).StartUpdate(Check());
    }
    /// What the next start would fetch.
    QStringList Outstanding() {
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
    Publish(Offer("odd.txt", "odd"), {"--to", "ELSEWHERE"});

    Start();
    EXPECT_THAT(FilesIn(app.cStartDir, "codes.*"), SizeIs(2));
    EXPECT_THAT(FilesIn(app.cStartDir, "*.txt") + FilesIn(app.cStartDir, "stray"), IsEmpty());
    EXPECT_THAT(Outstanding(), ElementsAre("note.txt")) << "it has no folder to go to yet";

    app.SetInfo("DB LOC", folder.Make("data"));
    Start();
    Publish(Offer("note.txt", "second"), {"--to", "DATA DIR"});
    Start();

    EXPECT_EQ(ReadFile(folder.Path("data/note.txt")), "second");
    EXPECT_THAT(Outstanding(), IsEmpty());
    EXPECT_THAT(FreeTable::Open(app.Path("ZQSUBVER.DBF")).Records(), SizeIs(3));
}

TEST_F(Updates, SignedProgramsAreInstalledRunnableAndTheStarterIsStaged) {
    const QString key = MakeKey("maker");
    Publish(Signed(Offer("ZEMBTARIFF", kProgram)));
    const QString starter = Signed(Offer("ZQSTART", kProgram));
    Publish(Zipped("ZQstart.zip", {starter, starter + ".minisig"}));

    Start();
    EXPECT_THAT(Outstanding(), ElementsAre("ZEMBTARIFF", "ZQstart.zip")) << "no key is set";

    PutFileTagVal("MAKER PUBLIC KEY", key, app.Path(Installation::kFile));
    Start();
    EXPECT_EQ(RunTool(app.Path("ZEMBTARIFF"), {}), "new\n");
    EXPECT_EQ(RunTool(app.Path("specupdate/ZQSTART"), {}), "new\n");
    EXPECT_FALSE(QFile::exists(app.Path("ZQSTART")));
    EXPECT_THAT(Outstanding(), IsEmpty());
}

TEST_F(Updates, NothingThatTheMakerDidNotSignCanBecomeAProgram) {
    TrustMaker();
    const QString intruderKey = MakeKey("intruder");
    Publish(Offer(Installation::kFile, TagAdd("MAKER PUBLIC KEY", intruderKey, {}).toUtf8()));
    Publish(Signed(Offer("foreign", kProgram), "intruder"));
    Publish(Offer("unsigned.txt", "\177ELF and so on"));
    Publish(Zipped("inside.zip", {Offer("inside.dbf", "rows"), Offer("inside.so", kProgram)}));
    Publish(Offer("zembtariff", "echo a script without its first line"));
    Publish(Offer("zqmetafile", "echo a script without its first line"));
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

TEST_F(Updates, AVersionTableThatCannotBeReadIsMadeAnewFromTheServers) {
    Publish(Offer("first.txt", "1"));
    Publish(Offer("second.txt", "2"));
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
    const QString folder = server.FtpPath("ZQCURRENTFILES");
    for (const QString& name : {longName, QString("big.txt")}) {
        WriteFile(PathIn(folder, name), "hostile");
    }
    using enum FreeField::Type;
    FreeTable table = FreeTable::Create(PathIn(folder, "ZQsubver.dbf"), {{"FILENAME", Character, 64},
                                                                         {"update_num", Numeric, 15},
                                                                         {"where_put", Character, 10},
                                                                         {"file_cmnt", Character, 60}});
    const auto row = [](const QString& name, qint64 number) {
        return Record{{"FILENAME", name}, {"update_num", number}, {"where_put", QString("PROG DIR")}};
    };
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
    EXPECT_THAT(Outstanding(), IsEmpty());
    EXPECT_THAT(shown.filter("Update refused"), SizeIs(2)) << "told again at every start";
}

TEST_F(Updates, ANameWithAPathIsIgnored) {
    for (const char* name : {"../escape.txt", "sub\\file.txt", "c:file.txt", "*.txt", ".."}) {
        Publish(Offer("file.txt", "x"), {"--name", name});
    }
    EXPECT_THAT(Outstanding(), IsEmpty());
}

TEST_F(Updates, WhatCouldNotBeFetchedUnpackedOrCopiedComesAgain) {
    for (const char* name : {"blocked.txt", "broken.zip", "fine.txt", "gone.txt", "later.txt"}) {
        Publish(Offer(name, "content"));
    }
    QDir(app.cStartDir).mkdir("blocked.txt");
    QFile::remove(server.FtpPath("ZQCURRENTFILES/gone.txt"));

    Start();

    EXPECT_THAT(Outstanding(), ElementsAre("blocked.txt", "broken.zip", "gone.txt", "later.txt"));
    EXPECT_THAT(shown.filter("Replacing"), SizeIs(5));
}

TEST_F(Updates, ALineThatTricklesTimesOutAndIsTriedOnceMore) {
    StandIn trickling({"--trickle"});
    trickling.Connect(app);
    app.SetInfo("FORCE NONPASS", "");
    // A hundred seconds pass each second, so that the bursts come less than five minutes apart.
    const QDateTime start = clock.now;
    QElapsedTimer real;
    real.start();
    QTimer passing;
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
        EXPECT_THAT(FilesIn(app.Path(AppMisc::kDownloadFolder)), IsEmpty());
        EXPECT_FALSE(QFile::exists(app.Path("big.bin")));
    }
    EXPECT_EQ(ReadFile(app.Path("after.txt")), "after");
    EXPECT_THAT(shown,
                Contains(QString("Update refused: big.bin was refused whole: it is larger than %1 bytes, "
                                 "the most that such a file may be")
                             .arg(kLargestUpdate)));
}

TEST_F(Updates, AServerThatIsDownOnlyDisablesThem) {
    server.Stop();

    EXPECT_THAT(Outstanding(), IsEmpty());

    EXPECT_THAT(shown.last(2), ElementsAre("Version download did not complete successfully",
                                           "File not retrieved, Auto-update disabled"));
    EXPECT_THAT(prompter.shown, IsEmpty());
}

}  // namespace
}  // namespace zq
