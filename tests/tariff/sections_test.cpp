/*
 * Tests changes to a tariff's tree of sections and the ways to read it: new numbers, deletion,
 * renumbering, bumping, versions by date and stored files. The tests build a small tree and then
 * compare its numbers, rows or paths after a call. Two desktops, mine and the colleague's, work on
 * one database, and a lock held by one can make the other's change fail as a whole. Locks taken
 * inside a block end with it, so a call refused there can be tried again below.
 */
#include "tariff/sections.h"

#include <QScopeGuard>

#include <random>

#include "platform/os/files.h"
#include "support/shared_tariff.h"
#include "tariff/in_force.h"
#include "tariff/section_files.h"
#include "tariff/tree_paths.h"

namespace zq {

using Sections = SharedTariff;

TEST_F(Sections, NewOnesFollowTheHighestSibling) {
    // Id 0 stands for the top of the tree. The title page there has no number to count on from, so
    // the first section is "1.".
    const SectionKey top{tariff, 0};
    AddTitlePage();
    EXPECT_EQ(GetNextSectNum(Database(), top), "1.");

    // "2.10." is added before "2.3.", so neither the last one added nor the last in text order
    // gives the right answer; the levels must be compared as numbers, which yields "2.11.".
    AddSections({"2.", "2.10.", "2.3.", "2.3.1."});

    EXPECT_EQ(GetNextSectNum(Database(), top), "3.");
    EXPECT_EQ(GetNextSectNum(Database(), Section("2.")), "2.11.");
    EXPECT_EQ(GetNextSectNum(Database(), Section("2.10.")), "2.10.1.");
    // The title page took id 1, so these sections have ids 2 to 5 in the order added. A section at
    // the top carries the root twice, a deeper one once.
    EXPECT_EQ(Version("2.").tree_str, R"(00000\00000\00002\)");
    EXPECT_EQ(Version("2.3.1.").tree_str, R"(00000\00002\00004\00005\)");
}

// A tree shows what it read of a version that a colleague has changed since, by its record number.
TEST_F(Sections, AStoredVersionIsReadByItsRecordNumberWhateverItsPlaceIsNow) {
    AddSections({"1.", "2.", "2.1."});
    // No section has the id 999, so a search that walks down from the top would miss this row.
    Set(ApprovedRow::kTable, AtRow(Version("2.1.").recno), {{"parent_id", 999}});

    const auto outlines = StoredOutlines(Database(), tariff, {Version("2.1.").recno, Version("1.").recno});

    std::vector<QString> numbers;
    std::ranges::transform(outlines, std::back_inserter(numbers), &ApprovedRow::sect_num);
    EXPECT_THAT(numbers, testing::UnorderedElementsAre("1.", "2.1."));
}

TEST_F(Sections, DeletionTakesTheSubtreeButWaitsForTheWholeFamily) {
    AddSections({"1.", "1.1.", "1.1.1.", "1.2.", "1.2.1.", "1.2.1.1.", "1.3.", "2."});
    {
        // The family is everything below the section's parent. For "1.2." that includes "1.1.1.";
        // for "2.", whose parent is the top, it is the whole tree, so both deletions are refused.
        const Lock nephew = ColleagueEdits("1.1.1.");
        EXPECT_FALSE(SectionDelete(mine, Section("1.2.")));
        EXPECT_FALSE(SectionDelete(mine, Section("2.")));
        EXPECT_EQ(prompter.Titles().count("Data Access for Deletion Denied"), 2);
    }
    // The parent's own row is not part of that family, so a colleague editing it does not stop the
    // deletion.
    const Lock parent = ColleagueEdits("1.");

    EXPECT_TRUE(SectionDelete(mine, Section("1.2.")));

    EXPECT_THAT(Numbers(), ElementsAre("1.", "1.1.", "1.1.1.", "1.3.", "2."));
}

// A deletion holds only the subtree's rows, so it may change no other: a colleague who opened the parent or a
// sibling meanwhile would save over the change, or the change over his.
TEST_F(Sections, DeletionChangesNoRowOutsideTheSubtree) {
    AddSections({"1.", "1.1.", "1.1.1.", "1.2.", "1.2.1.", "1.2.1.1.", "1.3.", "1.3.1.", "2."});
    // Writes out each row as |name=value|, except those whose number begins with leftOut. The bar
    // in the search text makes it match the whole field name, and hex keeps bytes that are not
    // valid UTF-8 distinguishable.
    const auto rows = [&](const QString& leftOut) {
        QStringList texts;
        Database().ForEachRecord(ApprovedRow::kTable, {}, [&](const Record& row) {
            QByteArray text = "|";
            for (const auto& [name, value] : row) {
                text += name.toUtf8() + '=' + value.ToBytes() + '|';
            }
            if (!text.contains("|sect_num=" + leftOut.toUtf8())) {
                texts << QString::fromUtf8(text.toHex());
            }
        });
        return texts;
    };
    const Lock parent = ColleagueEdits("1.");
    const QStringList outside = rows("1.2.");

    EXPECT_TRUE(SectionDelete(mine, Section("1.2.")));

    // No section number here begins with "-", so nothing is left out and the remaining rows must
    // equal those noted before.
    EXPECT_EQ(rows("-"), outside);
    // The sibling must be free again too: a lock left over from the deletion would keep the
    // colleague out.
    EXPECT_TRUE(colleague.Database().LockRow(ApprovedRow::kTable, Version("1.3.").recno));
}

// Stored paths carry the root once or twice, and a range of the index of paths must still find them all.
TEST_F(Sections, ASubtreeFoundByItsPathsIsTheOneFoundByItsIds) {
    // A new seed at each run tries other trees, and the trace names it so that a failing tree can
    // be built again.
    const auto seed = std::random_device()();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::minstd_rand random(seed);
    std::vector<QString> paths = {""};  // by id; 0 stands for the top
    ASSERT_TRUE(Database().Transact([&] {
        for (int id = 1; id <= 60; ++id) {
            ApprovedRow row;
            row.SetTariff(tariff);
            row.sect_id = id;
            // The remainder is below id, so the parent has been made already and no cycle can
            // arise. The second factor turns about a third of the parents into 0, which gives more
            // sections at the top.
            row.parent_id = static_cast<int>(random() % id) * static_cast<int>(random() % 3 != 0);
            paths.push_back(paths[row.parent_id] + PathStep(id));
            row.tree_str = QString(PathStep(0)).repeated(1 + static_cast<int>(random() % 2)) + paths[id];
            // Some begin at an ancestor, as when the rows above it were missing when it was written.
            if (const qsizetype steps = paths[id].size() / PathStep(0).size(); random() % 8 == 0) {
                // Keeps between one and all of the last steps, without the root. Of a path with
                // three steps, one, two or three remain.
                row.tree_str =
                    paths[id].right(PathStep(0).size() * (1 + static_cast<qsizetype>(random()) % steps));
            }
            // Two versions per section, of which about one in ten is deleted again, so some
            // sections keep one row or none.
            for (int version = 0; version < 2; ++version) {
                const RecNo stored = Database().Insert(row);
                if (random() % 10 == 0) {
                    Database().Delete(ApprovedRow::kTable, AtRow(stored));
                }
            }
        }
    }));
    for (int id = 1; id <= 60; ++id) {
        SCOPED_TRACE(id);
        // The two conditions are built independently and must select the same records, also for
        // sections without descendants.
        EXPECT_EQ(Database().RecNos(ApprovedRow::kTable, SubtreeRows(Database(), {tariff, id})),
                  Database().RecNos(ApprovedRow::kTable, InSubtree({tariff, id})));
    }
}

// A path that begins inside the section's own still makes its row a descendant, in a damaged database too.
TEST_F(Sections, AStructureChangeReachesDescendantsWhosePathsBeginAtAnAncestor) {
    AddSections({"1.", "1.1.", "1.1.1.", "1.1.1.1.", "2."});
    const int middle = Section("1.1.").sect_id;
    // The stored path now begins at "1.1." and lacks the root and "1.". The renumbering and the
    // deletion below must still reach this row.
    Set(ApprovedRow::kTable, Of(Section("1.1.1.1.")),
        {{"tree_str",
          PathStep(middle) + PathStep(Section("1.1.1.").sect_id) + PathStep(Section("1.1.1.1.").sect_id)}});

    EXPECT_TRUE(SectionRenumber(mine, Section("1.1."), "1.5."));
    EXPECT_THAT(Numbers(), UnorderedElementsAre("1.", "1.5.", "1.5.1.", "1.5.1.1.", "2."));
    EXPECT_TRUE(SectionDelete(mine, Section("1.5.1.")));
    EXPECT_THAT(Numbers(), UnorderedElementsAre("1.", "1.5.", "2."));
}

TEST_F(Sections, RenumberingCarriesThoseDescendantsThatShareTheNumber) {
    AddSections({"1.", "1.2.", "1.2.1.", "1.2.1.5.", "1.2.2.", "1.20."});
    // This section stays a child of "1.2." but no longer shares its number, so it keeps "7.7.7.".
    // The reverse case is "1.20.", which begins with the same characters but lies outside the
    // subtree.
    Set(ApprovedRow::kTable, Of(Section("1.2.2.")), {{"sect_num", "7.7.7."}});
    const ApprovedRow edited = Version("1.2.1.");
    // A lock of the same desktop does not block the renumbering, and must outlive it: the
    // colleague is still kept from this row afterwards, while the renumbered "1.10." is free.
    const auto myEditor = Database().LockRow(ApprovedRow::kTable, edited.recno);

    EXPECT_TRUE(SectionRenumber(mine, Section("1.2."), " 1.10 "));

    EXPECT_THAT(Numbers(), ElementsAre("1.", "1.10.", "1.10.1.", "1.10.1.5.", "1.20.", "7.7.7."));
    EXPECT_FALSE(colleague.Database().LockRow(ApprovedRow::kTable, edited.recno));
    EXPECT_TRUE(colleague.Database().LockRow(ApprovedRow::kTable, Version("1.10.").recno));
}

TEST_F(Sections, RenumberingIsRefusedWhole) {
    AddSections({"1.", "1.2.", "1.2.1."});
    {
        const Lock editing = ColleagueEdits("1.2.1.");
        EXPECT_FALSE(SectionRenumber(mine, Section("1.2."), "1.5"));
    }
    // The colleague's lock is gone by now, so this refusal comes from the number alone: 10000
    // exceeds the highest level, 9999.
    EXPECT_FALSE(SectionRenumber(mine, Section("1.2."), "1.10000"));

    EXPECT_THAT(Numbers(), ElementsAre("1.", "1.2.", "1.2.1."));
    EXPECT_THAT(prompter.Titles(), ElementsAre("Section Renumbering Aborted", "Invalid Section Number"));
}

TEST_F(Sections, BumpingShiftsAllOrNone) {
    AddSections({"4.", "4.3.", "4.3.1.", "4.5.", "4.5.1.", "4.7.", "5."});
    const std::vector run{Section("4.3.").sect_id, Section("4.5.").sect_id, Section("4.7.").sect_id};
    {
        // "5." is neither in the run nor below it, yet its lock stops the bump.
        const Lock anywhere = ColleagueEdits("5.");
        EXPECT_FALSE(BumpSectionNumbers(mine, tariff, run, 2));
    }
    // Minus 3 would turn "4.3." into "4.0.", which is already refused. Plus 9994 gives 9997, 9999
    // and 10001, so the last section alone is out of range, and still none is moved.
    EXPECT_FALSE(BumpSectionNumbers(mine, tariff, run, -3));
    EXPECT_FALSE(BumpSectionNumbers(mine, tariff, run, 9'994));
    EXPECT_THAT(prompter.Titles(),
                ElementsAre("Cannot perform number 'bump' function",
                            "Cannot 'bump' numbers to Negative values", "Invalid Section Number"));

    // The new numbers overlap the old: "4.3." becomes "4.5." while the former "4.5." becomes
    // "4.7.". Subsections must follow their own parent and not the number it has just left.
    EXPECT_TRUE(BumpSectionNumbers(mine, tariff, run, 2));

    EXPECT_THAT(Numbers(), ElementsAre("4.", "4.5.", "4.5.1.", "4.7.", "4.7.1.", "4.9.", "5."));
}

TEST_F(Sections, TheStructureIsFrozenOnceAColleagueHasFiledTheBaseline) {
    const SectionKey section = AddSection("1.").Section();
    SetTariffStatus(StatusCode::BaselinePending);

    EXPECT_FALSE(SectionDelete(mine, section));
    EXPECT_FALSE(SectionRenumber(mine, section, "2."));
    // Three different changes are refused for the same status, and the tree is compared once after
    // them.
    EXPECT_FALSE(BumpSectionNumbers(mine, tariff, {section.sect_id}, 1));

    EXPECT_THAT(Numbers(), ElementsAre("1."));
}

TEST_F(Sections, AVersionIsInForceUntilTheDayItRetires) {
    AddSections({"10.", "9.", "9.1."});
    AddTitlePage();
    // An empty effective date counts as in force from the start, and an empty retired date as not
    // retired.
    Set(ApprovedRow::kTable, Of(tariff), {{"effective_date", Value()}, {"retired_date", Value()}});
    Set(ApprovedRow::kTable, Of(Section("9.1.")), {{"effective_date", Day("2026-03-10")}});
    // The change of versions falls on one day: on March 8 the old version of "10." is found, on
    // March 9 this one.
    const ApprovedRow successor = AddVersion("10.", OpenFiling(), Day("2026-03-09"), "New text");

    EXPECT_THAT(Numbers(), ElementsAre("9.", "10."));
    EXPECT_THAT(Numbers(Day("2026-03-10")), ElementsAre("9.", "9.1.", "10."));
    EXPECT_EQ(SectGetEffRec(Database(), successor.Section(), Day("2026-03-08"))->rev_id, 0);
    EXPECT_EQ(SectGetEffRec(Database(), successor.Section(), Day("2026-03-09"))->recno, successor.recno);
    const auto printed = BuildTariffDataWithText(mine, tariff, {}, SectionOrder::Number, TitlePage::With);
    ASSERT_THAT(printed, SizeIs(3));
    EXPECT_EQ(printed.front().sect_num, "Title Page");
    EXPECT_EQ(printed.back().sect_plain, "New text");
}

TEST_F(Sections, StoredFilesNeverShareAnIdNorLeaveTheTemporaryFolder) {
    WriteFile(folder.Path("contract.pdf"), "signed");
    EXPECT_EQ(SectImageFileAdd(Database(), tariff, folder.Path("contract.pdf")), 1);
    EXPECT_TRUE(SectImageFileDelete(Database(), tariff, 1));
    // The id of the deleted file is not given out again, so an old reference to 1 cannot show
    // another file.
    EXPECT_EQ(SectImageFileAdd(Database(), tariff, folder.Path("contract.pdf")), 2);
    // Just the last part of such a name may be used, with either kind of slash as separator, so
    // the file lands in the temporary folder as stray.pdf.
    Set(SectFileRow::kTable, Of(tariff), {{"file_name", R"(..\../stray.pdf)"}});
    // PATH belongs to the whole process, so later tests would feel the change. The guard copies
    // the old value when it is made and must therefore stand before qputenv.
    const auto restore = qScopeGuard([path = qgetenv("PATH")] { qputenv("PATH", path); });
    qputenv("PATH", qUtf8Printable(folder.Make("no viewers")));

    // File 1 is deleted and gives the first message. File 2 is written out, but with an empty
    // folder as PATH no viewer is found, which gives the second.
    SectImageFileView(mine, tariff, 1);
    SectImageFileView(mine, tariff, 2);

    EXPECT_EQ(ReadFile(mine.app.Path("temp") + "/stray.pdf"), "signed");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Image File Not Found", "Unable to Load File"));
}

}  // namespace zq
