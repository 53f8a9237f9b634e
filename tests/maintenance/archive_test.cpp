/*
 * Takes backups of the tariff database and restores them, with real zip files in real folders.
 * Archives come either from CreateBackup or, with chosen content or password, from ArchiveOf.
 * Restore first tests an archive and goes on to the restore itself only if that succeeds. Tests of
 * failure compare the message shown and a fingerprint of the database folder taken before and
 * after, so that a restore left half done is noticed too. A restore is refused while a colleague
 * has the database open, which is why the tests close that connection first.
 */
#include "maintenance/archive.h"

#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/zip/zip.h"
#include "support/child_process.h"
#include "support/faults.h"
#include "support/shared_tariff.h"

namespace zq {
namespace {

class Archives : public SharedTariff {
protected:
    // Tests tell the restored state from a later one by the section numbers: "1." is in the
    // backup, and "2." is added after it.
    Archives() { AddSection("1."); }

    QString BackUp() {
        // An archive is named after the time to the second, so the wait keeps two backups of one
        // test apart; the first is stamped 140501.
        clock.Wait(std::chrono::seconds(1));
        EXPECT_TRUE(CreateBackup(mine)) << qPrintable(myStation.Log());
        return FilesIn(ArchiveFolder(mine)).last();
    }

    // The loose file is overwritten by the next call with the same name, so its content has to be
    // zipped before this returns. The counter gives each archive a path of its own, which lets one
    // table of cases hold several.
    QString ArchiveOf(const QString& name, const QByteArray& content, const QString& password = "KP_W7RM2_") {
        const QString archive = folder.Path(QString("made %1.zip").arg(++made));
        WriteFile(folder.Path(name), content);
        AddToZip(archive, {folder.Path(name)}, {password});
        return archive;
    }

    bool Restore(const QString& archive) {
        return TestArchive(mine, archive) && DoArchiveRestore(mine, archive);
    }

    // Through another process: closing a handle of our own would drop SQLite's locks.
    QString Fingerprint() {
        // The hashes cover files at any depth, but find passes over empty folders, so ls adds the
        // names at the top level.
        return RunTool("sh", {"-c", "ls -A; find . -type f | sort | xargs sha1sum"}, databaseFolder);
    }

    QString InDatabaseFolder(const QString& name) const { return databaseFolder + '/' + name; }

    int made = 0;
};

TEST_F(Archives, ARestoreBringsBackTheFolderOfTheBackup) {
    WriteFile(InDatabaseFolder("notes.txt"), "then");
    const QString archive = BackUp();
    EXPECT_TRUE(archive.endsWith("/backups/ZQBACKUP_20260309140501.zip"));
    // The backups folder already holds the first archive when this one is made, and the listing
    // shows that it is not packed into the next.
    EXPECT_EQ(RunTool("unzip", {"-Z1", BackUp()}), "notes.txt\nZEMBTARIFF.DBC\n");
    RunTool("7z", {"t", "-pKP_W7RM2_", archive});
    AddSection("2.");
    WriteFile(InDatabaseFolder("notes.txt"), "now");
    // The archive holds neither this file nor the log: the restore removes the stray table file
    // and leaves the log where it is.
    WriteFile(InDatabaseFolder("stray.DBF"), "");
    WriteFile(InDatabaseFolder("other.log"), "");
    QFile::setPermissions(containerPath, QFile::permissions(containerPath) | QFile::WriteGroup);
    colleague.CloseDatabase();

    ASSERT_TRUE(Restore(archive));

    mine.OpenDatabase(containerPath);
    EXPECT_THAT(Numbers(), ElementsAre("1."));
    EXPECT_THAT(
        QDir(databaseFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        UnorderedElementsAre("backups", "notes.txt", "other.log", "ZEMBTARIFF.DBC", "ZEMBTARIFF.DBC.lock"));
    EXPECT_EQ(ReadFile(InDatabaseFolder("notes.txt")), "then");
    // The bit was set after the backup, so the restored container has to keep the permissions of
    // the file it replaces.
    EXPECT_TRUE(QFile::permissions(containerPath).testFlag(QFile::WriteGroup));
}

TEST_F(Archives, ABackupTakenWhileAnotherProcessWritesIsConsistent) {
    // Both connections are closed before the writer starts, since an SQLite connection must not be
    // carried over into a forked process.
    colleague.CloseDatabase();
    mine.CloseDatabase();
    ChildProcess writer([&] {
        SystemClock time;
        Container theirs = Container::Open(containerPath, time);
        for (int round = 0; round < 3000; ++round) {
            // Both rows go into one transaction, so a consistent copy holds as many PAIR rows as
            // file rows, whatever the moment at which it was taken.
            std::ignore = theirs.Transact([&] {
                theirs.Insert(SectFileRow{.file_data = Noise(9000)});
                theirs.Insert(CatchAllRow{.item_val = "PAIR"});
            });
            time.Wait(std::chrono::milliseconds(2));
        }
    });
    // The writer works in real time, so this desktop uses the system clock and not the fixture's,
    // which is set by hand.
    SystemClock time;
    AppMisc app(mine.app.cStartDir, "alice", time, prompter);
    Desktop patient(app);
    patient.OpenDatabase(containerPath);
    // Wait until the writer has committed a few rounds, so that the backup overlaps with its work.
    EXPECT_TRUE(QTest::qWaitFor([&] { return patient.Database().Count(SectFileRow::kTable) > 5; }, 60'000));

    EXPECT_TRUE(CreateBackup(patient));
    // The writer has to end before the restore, which is refused while another process has the
    // database open.
    writer.Kill();
    patient.CloseDatabase();

    // With no archive in the folder, value(0) gives an empty name and the restore fails, where an
    // index would be out of range.
    ASSERT_TRUE(Restore(FilesIn(ArchiveFolder(mine)).value(0)));
    mine.OpenDatabase(containerPath);
    EXPECT_TRUE(Database().IsSound());
    EXPECT_EQ(Database().Count(CatchAllRow::kTable, Where("item_val = 'PAIR'")),
              Database().Count(SectFileRow::kTable));
}

TEST_F(Archives, ARestoreThatCannotSucceedChangesNothing) {
    const QString sound = BackUp();
    Database().Snapshot(folder.Path("copy"));
    const QByteArray database = ReadFile(folder.Path("copy"));
    std::ignore = Container::Create(folder.Path("foreign"), clock, "CREATE TABLE other (id)");
    // A zip file is read from the directory at its end, so the loss of the last 50 bytes makes it
    // unreadable.
    WriteFile(folder.Path("cut.zip"), ReadFile(sound).chopped(50));
    // This archive has a good container, but also a file named like the existing backups folder,
    // which it cannot replace. The restore thus fails over something other than the database and
    // still has to leave everything as it was.
    const QString blocked = ArchiveOf("ZEMBTARIFF.DBC", database);
    WriteFile(folder.Path("backups"), "a file in the place of a folder");
    AddToZip(blocked, {folder.Path("cut.zip"), folder.Path("backups")});
    WriteFile(InDatabaseFolder("table.dbf"), "kept");
    AddSection("2.");
    // Taken after the last change to the folder; the comparisons below would fail on anything
    // written there later.
    const QString before = Fingerprint();

    // Refused although the archive is good, because the colleague still has the database open.
    EXPECT_FALSE(Restore(sound));
    EXPECT_EQ(prompter.Titles().last(), "Cannot Perform Archive Restore");

    colleague.CloseDatabase();
    // The first three cannot be read as archives. The others can, but hold no container, noise, a
    // database short of its last 8192 bytes, one with foreign tables, or the blocked folder.
    const std::pair<QString, QString> cases[] = {
        {"", "Archive Unreadable"},
        {folder.Path("cut.zip"), "Archive Unreadable"},
        {ArchiveOf("ZEMBTARIFF.DBC", database, "another"), "Archive Unreadable"},
        {ArchiveOf("holiday.jpg", "picture"), "Database Restore Failure"},
        {ArchiveOf("ZEMBTARIFF.DBC", Noise(9000)), "Database Restore Failure"},
        {ArchiveOf("ZEMBTARIFF.DBC", database.chopped(8192)), "Database Restore Failure"},
        {ArchiveOf("ZEMBTARIFF.DBC", ReadFile(folder.Path("foreign"))), "Database Restore Failure"},
        {blocked, "Database Restore Failure"},
    };
    for (const auto& [archive, title] : cases) {
        SCOPED_TRACE(qPrintable(archive));
        EXPECT_FALSE(Restore(archive));
        EXPECT_EQ(prompter.Titles().last(), title);
        EXPECT_THAT(prompter.LastText(), HasText("database was not"));
        EXPECT_THAT(Numbers(), ElementsAre("1.", "2."));
        EXPECT_EQ(Fingerprint(), before);
    }
    {
        // The limit lasts as long as this object, so the block ends it before the checks that
        // follow.
        const FullDisk full(20'000);
        EXPECT_FALSE(Restore(sound));
    }
    EXPECT_EQ(prompter.Titles().last(), "Database Restore Failure");
    EXPECT_THAT(Numbers(), ElementsAre("1.", "2."));
    EXPECT_EQ(Fingerprint(), before);
}

TEST_F(Archives, ADamagedOrMissingContainerIsRestoredButNotBackedUp) {
    const QString archive = BackUp();
    colleague.CloseDatabase();
    mine.CloseDatabase();

    WriteFile(containerPath, Noise(5000));
    clock.Wait(std::chrono::seconds(1));
    EXPECT_FALSE(CreateBackup(mine));
    // SQLite would take a journal left beside the container for an interrupted transaction and
    // roll it back into the restored database, so the restore has to remove it.
    WriteFile(containerPath + "-journal", Noise(5000));
    EXPECT_TRUE(Restore(archive));
    EXPECT_FALSE(QFile::exists(containerPath + "-journal"));

    QFile::remove(containerPath);
    EXPECT_TRUE(Restore(archive));
    mine.OpenDatabase(containerPath);
    EXPECT_THAT(Numbers(), ElementsAre("1."));
}

// The database is only read; the copy that is made of it first could not be written.
TEST_F(Archives, ABackupWhoseCopyCannotBeWrittenNamesTheCopyNotTheDatabase) {
    {
        const FullDisk full(4096);
        EXPECT_FALSE(CreateBackup(mine));
    }
    EXPECT_THAT(prompter.Titles(), ElementsAre("Backup not created"));
    EXPECT_THAT(prompter.LastText(), HasText(mine.app.Path("temp") + "/ZEMBTARIFF.DBC: disk I/O error"));
    EXPECT_THAT(prompter.LastText(), Not(HasText(containerPath)));
    EXPECT_THAT(prompter.LastText(), Not(HasText("scratch-")));
    EXPECT_TRUE(QDir(mine.app.Path("temp")).isEmpty());
}

TEST_F(Archives, AFailedBackupLeavesNoFile) {
    // Noise hardly compresses, so an archive with these 900'000 bytes outgrows the limit of
    // 500'000 and the backup fails while writing.
    WriteFile(InDatabaseFolder("large.pdf"), Noise(900'000));
    {
        const FullDisk full(500'000);
        EXPECT_FALSE(CreateBackup(mine));
    }
    EXPECT_THAT(prompter.Titles(), ElementsAre("Backup not created"));
    EXPECT_THAT(FilesIn(ArchiveFolder(mine)), IsEmpty());
    EXPECT_TRUE(QDir(mine.app.Path("temp")).isEmpty());
}

}  // namespace
}  // namespace zq
