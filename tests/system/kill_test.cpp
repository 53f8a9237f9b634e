/*
 * Checks that an action cut off by a kill leaves the database either untouched or completely
 * changed. Each test prepares its data in this process and hands one action to
 * ExpectWholeOrNothing, which saves a copy of the folder and runs the action once in a child to
 * learn its duration and result. It then restores the copy for each round, kills a new child at a
 * random moment and compares digests of the whole database.
 */
#include <QCryptographicHash>
#include <QElapsedTimer>

#include <filesystem>
#include <random>
#include <thread>

#include "filing/filing_copy.h"
#include "filing/paste.h"
#include "filing/response.h"
#include "maintenance/archive.h"
#include "maintenance/tariff_export.h"
#include "maintenance/tariff_import.h"
#include "maintenance/upgrade.h"
#include "platform/os/folders.h"
#include "starter/merge.h"
#include "support/child_process.h"
#include "support/foreign_table.h"
#include "support/shared_tariff.h"
#include "tariff/section_edit.h"

namespace zq {
namespace {

constexpr int kSections = 60;

/// Kills a desktop at random moments of an action, always starting from the same files.
class Kills : public SharedTariff {
protected:
    using Action = std::function<bool()>;

    Kills() {
        EXPECT_TRUE(Database().Transact([&] {
            // Section 1. and its children 1.1. to 1.59. make up the 60.
            AddSection("1.");
            for (int number = 1; number < kSections; ++number) {
                AddSection(QString("1.%1.").arg(number), {}, QString("Terms. ").repeated(400));
            }
        }));
    }

    FilingKey ReviseEverySection() {
        Baseline();
        const FilingKey filing = OpenFiling();
        EXPECT_TRUE(Database().Transact([&] {
            for (const QString& number : Numbers()) {
                Propose(filing, number, Day("2026-06-01"));
            }
        }));
        return filing;
    }

    // The action has to change something, and has to reach the same digest each time it starts
    // from the same files. A value that differs from run to run, stored in a column State() does
    // not skip, would fail the last comparison.
    void ExpectWholeOrNothing(const Action& action) {
        // Closed before the copy, so that the files are at rest; each child opens the database for
        // itself.
        mine.CloseDatabase();
        colleague.CloseDatabase();
        CopyFolder(folder.Path(), pristine.Path());
        const auto work = [&] {
            mine.OpenDatabase(containerPath);
            EXPECT_TRUE(action()) << qPrintable(prompter.LastText());
        };
        const QByteArray before = State();
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(ChildProcess(work).Succeeded());
        // The measured time includes the child's start and the opening of the database, so some
        // kills fall before the action begins.
        std::uniform_int_distribution<qint64> moment(0, timer.nsecsElapsed());
        const QByteArray after = State();
        ASSERT_NE(after, before);

        // The default seed repeats the same draws, but the range they are scaled to is measured
        // anew, so the moments still vary between runs.
        std::minstd_rand random;
        std::map<std::string, int> seen;
        for (int round = 0; round < (IsLongRound() ? 125 : 8); ++round) {
            CopyFolder(pristine.Path(), folder.Path());
            ChildProcess desktop(work);
            std::this_thread::sleep_for(std::chrono::nanoseconds(moment(random)));
            desktop.Kill();

            // A journal left on disk shows that the kill came inside a transaction. This has to be
            // looked at before State(), because opening the database lets SQLite roll the
            // transaction back and remove the file.
            seen["in a transaction"] += QFile::exists(containerPath + "-journal") ? 1 : 0;
            // A half-done state is counted as "after" here, but then fails the comparison with the
            // full result below.
            const bool undone = State() == before;
            ++seen[undone ? "before" : "after"];
            // Nothing that the victim left behind may stand in the way of a second try.
            ASSERT_TRUE(!undone || ChildProcess(work).Succeeded());
            ASSERT_EQ(State(), after);
        }
        std::cout << testing::PrintToString(seen) << '\n';
    }

private:
    static void CopyFolder(const QString& from, const QString& to) {
        // Emptying the target first also removes a journal from the last round, which SQLite could
        // otherwise apply to the fresh copy.
        std::filesystem::remove_all(to.toStdString());
        std::filesystem::copy(from.toStdString(), to.toStdString(), std::filesystem::copy_options::recursive);
    }

    /// A digest of every row, but for the stamp that an open editor leaves, and of every index.
    QByteArray State() {
        Container database = Container::Open(containerPath, clock);
        EXPECT_TRUE(database.IsSound());
        QCryptographicHash digest(QCryptographicHash::Sha1);
        for (const auto& row : database.Query("SELECT name, sql FROM main.sqlite_master ORDER BY name")) {
            digest.addData(row[0].ToBytes() + '|' + row[1].ToBytes() + '|');
        }
        for (const QString& table : database.Tables()) {
            database.ForEachRecord(table, {}, [&](const Record& row) {
                for (const auto& [name, value] : row) {
                    // Both columns add nothing to the digest, so a run that was killed while
                    // editing can still equal the state before it.
                    digest.addData(name == "locked_by" || name == "t_stamp" ? "" : value.ToBytes() + '|');
                }
            });
        }
        return digest.result().toHex();
    }

    ScratchFolder pristine;
};

TEST_F(Kills, DuringASectionSave) {
    const QString text = QString("New terms. ").repeated(50'000);
    // The captures with initialisers are evaluated here, while the database is still open and
    // before the folder is copied. Inside the body they would run in each child instead. The text
    // has 11 * 50,000 = 550,000 characters.
    ExpectWholeOrNothing([&, recno = Version("1.").recno, rtf = Rtf(text)] {
        SectionEdit edit(mine, ApprovedRow::kTable, recno, EditorMode::Edit);
        return edit.Begin() && edit.Save(edit.Fields(), SectionText{rtf, text});
    });
}

TEST_F(Kills, DuringAPaste) {
    const SectionCopy copy{Section("1."), true, "1.", clock.Today()};
    // Section 2. is added as the closure is built, so it belongs to the saved files and not to the
    // action.
    ExpectWholeOrNothing([&, target = AddSection("2.").Section()] {
        return PasteSections(mine, copy, {target}, PastePosition::Under).has_value();
    });
}

TEST_F(Kills, DuringAFilingCopy) {
    ExpectWholeOrNothing(
        [&, filing = ReviseEverySection()] { return DoRevCopy(mine, filing, tariff).has_value(); });
}

TEST_F(Kills, DuringAResponse) {
    const FilingKey filing = ReviseEverySection();
    auto answer = FromRecord<FilingDecision>(ToRecord(Filing(filing)));
    answer.filing = filing;
    answer.revision_status = StatusCode::Accepted;
    // Taken once, so every child stores the same response date and the digests can match.
    answer.ZEMB_response_date = clock.Now();
    for (const ProposedRow& row : Database().Select<ProposedRow>(Of(filing))) {
        auto& section = answer.sections.emplace_back(FromRecord<SectionDecision>(ToRecord(row)));
        section.sect_id = row.sect_id;
        section.option_letter = row.option_letter;
        section.sect_status = StatusCode::Accepted;
    }
    ExpectWholeOrNothing([&] { return RevisionProcessChange(mine, answer) == ResponseResult::Applied; });
}

TEST_F(Kills, DuringAnImport) {
    ASSERT_TRUE(ExportTariff(mine, tariff, folder.Make("exports")));
    // The export lies in the folder that is copied and restored, so its path holds in every round.
    ExpectWholeOrNothing([&, package = FilesIn(folder.Path("exports")).first()] {
        return ImportTariff(mine, {kCompany, "Imported", true}, package).has_value();
    });
}

TEST_F(Kills, DuringAMerge) {
    Database().Snapshot(folder.Path("download"));
    // Changed after the snapshot, so that the package and the database differ when they are
    // merged.
    Set(ApprovedRow::kTable, {}, {{"sect_title", "Local"}});
    ExpectWholeOrNothing([&] {
        Container package = Container::OpenPackage(folder.Path("download"), clock);
        return MergeData(Database(), package, StatusLine(mine.app, [](const QString&) {}));
    });
}

TEST_F(Kills, DuringAnUpgradeStep) {
    // This first check does the upgrade work already due, so that the measured one is left with
    // the 1500 codes of the table written next.
    ASSERT_TRUE(dbmodcheck(mine, [] {}));
    WriteForeignTable(mine.app.Path("S0CODES.dbf"),
                      "tbl_ref C(32); fld_ref C(32); code_val1 C(5); code_desc C(40)",
                      "*[('GENERIC', 'UNIT', str(n), 'A unit') for n in range(1500)]");
    ExpectWholeOrNothing([&] { return dbmodcheck(mine, [] {}); });
}

TEST_F(Kills, DuringTheIndexUpgrade) {
    ASSERT_TRUE(Database().Transact([&] {
        // ZQ_APPROVED_PKEY comes back under its own name with other columns. State() notices
        // because it digests the SQL of each index along with the name.
        Database().ChangeStructure(
            ApprovedRow::kTable,
            "DROP INDEX main.ZQ_APPROVED_outline; DROP INDEX main.ZQ_APPROVED_places; DROP INDEX main.ZQ_APPROVED_branch;"
            "DROP INDEX main.ZQ_APPROVED_tree; DROP INDEX main.ZQ_APPROVED_dating;"
            "DROP TABLE main.ZQ_APPROVED_text; DROP TABLE main.ZQ_APPROVED_labels; DROP INDEX main.ZQ_APPROVED_PKEY;"
            "CREATE INDEX main.ZQ_APPROVED_PKEY ON ZQ_APPROVED (respondent_id, tariff_id, sect_id, retired_date, "
            "effective_date)");
        Database().ChangeStructure(ProposedRow::kTable, "DROP INDEX main.ZQ_UNDER_REVISION_decided");
    }));
    ExpectWholeOrNothing([&] { return dbmodcheck(mine, [] {}); });
}

TEST_F(Kills, DuringARestore) {
    ASSERT_TRUE(CreateBackup(mine));
    // Added after the backup, so that the restore has something to undo.
    AddSection("2.");
    ExpectWholeOrNothing(
        [&, archive = FilesIn(ArchiveFolder(mine)).first()] { return DoArchiveRestore(mine, archive); });
}

}  // namespace
}  // namespace zq
