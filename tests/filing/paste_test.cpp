/*
 * Tests copying a branch of sections and pasting it, either straight into a tariff or as proposals
 * into a filing. Copy and At turn section numbers into the source and target that PasteSections
 * takes. Its result tells the outcome: the new rows for a paste into the tariff, an empty list for
 * one into a filing, and no value for a refusal. The tests then read the stored rows and the
 * prompter's last text to check paths, cleared fields, dates and refusals.
 */
#include "filing/paste.h"

#include "support/shared_tariff.h"
#include "tariff/tree_paths.h"

namespace zq {

class Pasting : public SharedTariff {
protected:
    Pasting() { AddSections({"3.", "3.2.", "3.2.1.", "3.2.2.", "5."}); }

    // The copy names a section and a day but holds no rows, so the source is read only when
    // PasteSections runs.
    SectionCopy Copy(const QString& number, bool withChildren = true) {
        return {Section(number), withChildren, number, clock.Today()};
    }
    // Filing 0 means the tariff itself and goes with an empty option letter; another filing gets
    // option "A".
    PasteTarget At(const QString& number, int filing = 0) {
        const ApprovedRow row = Version(number);
        return {row.Section(), row.parent_id, PathLevel(row.tree_str), filing, filing != 0 ? "A" : ""};
    }
};

TEST_F(Pasting, ABranchGoesUnderItsOwnSubsectionWithoutALoop) {
    // Read before the paste, after which a second section is numbered 3.2.2.
    const ApprovedRow target = Version("3.2.2.");
    // The source rows get an editor and an image, so the blank values expected below can only come
    // from the paste.
    Set(ApprovedRow::kTable, Of(tariff), {{"locked_by", "bob"}, {"image_id", 4}});

    const auto copies = PasteSections(mine, Copy("3.2."), At("3.2.2."), PastePosition::Under).value();

    // The branch as it stood had three sections. The target lies within it, and the new rows must
    // not be copied in turn.
    ASSERT_THAT(copies, SizeIs(3));
    EXPECT_EQ(copies[0].parent_id, target.sect_id);
    const auto leaf = Version("3.2.1.");
    EXPECT_EQ(leaf.tree_str, target.tree_str + PathStep(copies[0].sect_id) + PathStep(copies[1].sect_id));
    EXPECT_EQ(leaf.sect_plain, "Text of 3.2.1.");
    EXPECT_EQ(leaf.locked_by, "");
    EXPECT_EQ(leaf.image_id, 0);
}

TEST_F(Pasting, AnotherTariffsFilingGetsProposalsAndItsOwnCopyOfAStoredFile) {
    SectFileRow file;
    file.SetTariff(tariff);
    file.image_id = 1;
    file.file_name = "contract.pdf";
    Add(file);
    Set(ApprovedRow::kTable, Of(Section("3.2.1.")), {{"image_id", 1}});
    Baseline();
    // Taken while tariff still names the source, since Copy looks the section up there.
    const SectionCopy copy = Copy("3.2.");
    tariff = AddTariff("Storage");
    file.SetTariff(tariff);
    // The target tariff has another file under the same image_id, 1, so a row that merely kept the
    // number would lead to this one.
    file.file_name = "unrelated.pdf";
    Add(file);
    const int parent = AddSection("1.").sect_id;
    Baseline();
    const FilingKey filing = OpenFiling();

    EXPECT_THAT(PasteSections(mine, copy, At("1.", filing.revision_id), PastePosition::Under).value(),
                IsEmpty());

    const auto rows = Database().Select<ProposedRow>(Of(filing));
    ASSERT_THAT(rows, SizeIs(3));
    EXPECT_EQ(rows[1].tree_str, PathStep(parent) + PathStep(rows[0].sect_id) + PathStep(rows[1].sect_id));
    EXPECT_EQ(rows[1].sect_rev_type, "REV ADD SUBSECT");
    EXPECT_EQ(rows[1].sect_status, StatusCode::Open);
    EXPECT_FALSE(rows[1].effective_date.isValid());
    EXPECT_EQ(Database().First<SectFileRow>(Of(tariff).And("image_id = ?", rows[1].image_id))->file_name,
              "contract.pdf");
    EXPECT_THAT(Numbers(), ElementsAre("1."));
}

// The contents window does not show a subsection on a day on which the section above it is not in force, and
// a paste brings only what it shows, into a filing as into the tariff.
TEST_F(Pasting, WhatStandsBelowASectionOutOfForceIsNotPasted) {
    // Only 3.2. is retired. The two sections below it drop out of the copy through it, which
    // leaves one row, 3.
    Set(ApprovedRow::kTable, Of(Section("3.2.")), {{"retired_date", clock.Today()}});
    Baseline(clock.Today().addMonths(-1));
    const FilingKey filing = OpenFiling();

    EXPECT_THAT(PasteSections(mine, Copy("3."), At("5.", filing.revision_id), PastePosition::Under).value(),
                IsEmpty());
    EXPECT_THAT(Database().Select<ProposedRow>(Of(filing)), SizeIs(1));

    SetTariffStatus(StatusCode::NotBaselined);
    EXPECT_THAT(PasteSections(mine, Copy("3."), At("5."), PastePosition::Under).value(), SizeIs(1));
    EXPECT_THAT(PasteSections(mine, Copy("3.2.1."), At("5."), PastePosition::Under),
                testing::Eq(std::nullopt));
    EXPECT_THAT(prompter.LastText(), HasText("no longer part"));
}

// A copy is taken from the version in force on the day of the copy, but the copy is a new section whose end
// nobody has chosen: a later version of its source must not take it out of the draft.
TEST_F(Pasting, APastedSectionStartsWithNoEnd) {
    const QDate nextMonth = clock.Today().addMonths(1);
    AddVersion("3.", {tariff, 2}, nextMonth, "Later text of 3.");
    ASSERT_TRUE(Version("3.").retired_date.isNull());

    const auto copies = PasteSections(mine, Copy("3.", false), At("5."), PastePosition::Under).value();

    ASSERT_THAT(copies, SizeIs(1));
    EXPECT_TRUE(copies[0].retired_date.isNull());
    EXPECT_TRUE(Database().First<ApprovedRow>(Of(copies[0].Section()))->retired_date.isNull());
    // A year on, the later version of the source and the copy both stand as 3.
    EXPECT_EQ(Numbers(nextMonth.addYears(1)).count("3."), 2);
}

TEST_F(Pasting, EveryRefusalIsToldAndChangesNothing) {
    AddSections({"5.1.", "5.1.1.", "5.1.1.1.", "5.1.1.1.1.", "5.1.1.1.1.1."});
    const QStringList before = Numbers();
    const auto refusal = [&](const SectionCopy& copy, const PasteTarget& target) {
        // Cleared so that the text returned belongs to this refusal and not to the one before.
        prompter.shown.clear();
        EXPECT_FALSE(PasteSections(mine, copy, target, PastePosition::Under));
        EXPECT_EQ(Numbers(), before);
        return prompter.LastText();
    };

    EXPECT_THAT(refusal(Copy("3."), At("3.")), HasText("under the same"));
    // The target is at level 6 and the branch is two deep, so its lowest rows would land on level
    // 8. Beside the target, as at the end of this test, they reach level 7 and fit.
    EXPECT_THAT(refusal(Copy("3.2."), At("5.1.1.1.1.1.")), HasText("currently allowed is 7."));
    EXPECT_THAT(refusal({{tariff, 77}, true, {}, clock.Today()}, At("5.")), HasText("no longer part"));
    EXPECT_THAT(refusal(Copy("3."), {{tariff, 77}}), HasText("not found"));
    {
        // Held only to the end of this block, so the later refusals have other causes.
        const Lock table = colleague.Database().LockTable(ApprovedRow::kTable).value();
        EXPECT_THAT(refusal(Copy("3."), At("5.")), HasText("in use"));
    }
    SetTariffStatus(StatusCode::BaselinePending);
    EXPECT_THAT(refusal(Copy("3."), At("5.")), HasText("has been filed"));

    SetTariffStatus(StatusCode::NotBaselined);
    EXPECT_TRUE(PasteSections(mine, Copy("3.2."), At("5.1.1.1.1.1."), PastePosition::Beside));
}

}  // namespace zq
