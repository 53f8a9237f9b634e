#include "maintenance/idle_merges.h"

#include "support/faults.h"
#include "support/shared_tariff.h"
#include "tariff/section_edit.h"
#include "tariff/sections.h"

namespace zq {
namespace {

constexpr const char* kTextIndexes[] = {"ZQ_APPROVED_text", "ZQ_APPROVED_labels", "ZQ_UNDER_REVISION_text",
                                        "ZQ_UNDER_REVISION_labels"};

class IdleMerges : public SharedTariff {
protected:
    /// How many parts a text index holds: each commit that writes to it adds one.
    int Parts(const QString& index) {
        return Database()
            .Query(qUtf8Printable("SELECT count(DISTINCT segid) FROM main." + index + "_idx"))
            .at(0)
            .at(0)
            .ToInt();
    }

    /// Each index would say if it no longer matched its table.
    void ExpectWhole() {
        for (const QString index : kTextIndexes) {
            SCOPED_TRACE(qPrintable(index));
            EXPECT_NO_THROW(std::ignore = Database().Query(qUtf8Printable(
                                QString("INSERT INTO main.%1 (%1) VALUES ('integrity-check')").arg(index))));
        }
    }

    bool Save(const QString& number, const QString& text) {
        SectionEdit edit(mine, ApprovedRow::kTable, Version(number).recno, EditorMode::Edit);
        EXPECT_TRUE(edit.Begin());
        const bool saved = edit.Save(edit.Fields(), SectionText{Rtf(text), text});
        edit.End();
        return saved;
    }

    /// Each in a commit of its own, and so in a part of its own.
    void AddEach(const QStringList& numbers) {
        for (const QString& number : numbers) {
            AddSection(number);
        }
    }

    std::vector<RecNo> Found(const QStringList& fields, const QString& text) {
        return Database().RecNos(ApprovedRow::kTable,
                                 Database().TextCandidates(ApprovedRow::kTable, fields, text).value());
    }
};

// No save and no renumbering merges what they add to the indexes; they stay whole meanwhile, and find the
// same rows once merged.
TEST_F(IdleMerges, SavesAndARenumberingLeaveTheIndexesWholeBeforeAndAfterTheyMerge) {
    AddSections({"1.", "1.1.", "1.2.", "2.", "2.1."});
    while (MergeTextIndexesAtIdle(mine)) {
    }
    const int bodies = Parts("ZQ_APPROVED_text");
    const int labels = Parts("ZQ_APPROVED_labels");
    constexpr int kSaves = 12;
    for (int save = 1; save <= kSaves; ++save) {
        ASSERT_TRUE(Save(save % 2 ? "1.1." : "2.1.", QString("Curtailment, saved %1 times").arg(save)));
    }
    ASSERT_TRUE(SectionRenumber(mine, Section("1."), "3."));

    EXPECT_EQ(Parts("ZQ_APPROVED_text"), bodies + kSaves);
    EXPECT_EQ(Parts("ZQ_APPROVED_labels"), labels + 1);
    ExpectWhole();
    const std::vector<RecNo> curtailed = Found({"sect_plain"}, "curtailment");
    const std::vector<RecNo> third = Found({"sect_num"}, "3.1.");
    EXPECT_THAT(curtailed, SizeIs(2));
    EXPECT_THAT(third, ElementsAre(Version("3.1.").recno));

    int steps = 0;
    while (MergeTextIndexesAtIdle(mine)) {
        ++steps;
    }
    EXPECT_GT(steps, 0);
    EXPECT_LT(Parts("ZQ_APPROVED_text"), 4);
    ExpectWhole();
    EXPECT_EQ(Found({"sect_plain"}, "curtailment"), curtailed);
    EXPECT_EQ(Found({"sect_num"}, "3.1."), third);
    EXPECT_FALSE(MergeTextIndexesAtIdle(colleague));
}

TEST_F(IdleMerges, WaitForTheEndOfATransaction) {
    AddEach({"1.", "2.", "3.", "4.", "5."});
    const int parts = Parts("ZQ_APPROVED_text");
    ASSERT_GE(parts, 4);
    Database().ReadConsistently([&] { EXPECT_FALSE(MergeTextIndexesAtIdle(mine)); });
    EXPECT_EQ(Parts("ZQ_APPROVED_text"), parts);
    EXPECT_TRUE(MergeTextIndexesAtIdle(mine));
}

// The user may come back at any moment: a merge that finds a colleague writing leaves its step to a later
// idle moment rather than hold the program until the colleague is done.
TEST_F(IdleMerges, WaitForNoColleagueWhoIsWriting) {
    AddEach({"1.", "2.", "3.", "4.", "5."});
    const int parts = Parts("ZQ_APPROVED_text");
    const QDateTime before = clock.Exact();
    ASSERT_TRUE(colleague.Database().Transact([&] {
        EXPECT_FALSE(MergeTextIndexesAtIdle(mine));
        return true;
    }));
    EXPECT_EQ(clock.Exact(), before);
    EXPECT_EQ(Parts("ZQ_APPROVED_text"), parts);
    EXPECT_TRUE(MergeTextIndexesAtIdle(mine));
}

// The user did not ask for the merge, and an index is derived from its table: a damaged one is left to the
// next write, which builds it anew, and meanwhile a search reads every version.
TEST_F(IdleMerges, ADamagedIndexIsLoggedAndLeftAloneUntilTheNextWrite) {
    AddEach({"1.", "2.", "3.", "4.", "5."});
    const qint64 version = Database().Query("PRAGMA main.user_version").at(0).at(0).ToInt64();
    WriteAsEarlierRelease(containerPath, QString("BEGIN; DELETE FROM ZQ_APPROVED_text_data WHERE id > 10; "
                                                 "PRAGMA user_version = %1; COMMIT")
                                             .arg(version + 1));
    ASSERT_TRUE(Database().TextIndexesInStep());

    EXPECT_FALSE(MergeTextIndexesAtIdle(mine));
    EXPECT_THAT(myStation.Log(), HasText("The text indexes could not be merged"));
    EXPECT_FALSE(Database().MayHaveTextsToMerge());
    EXPECT_FALSE(MergeTextIndexesAtIdle(mine));
    EXPECT_EQ(myStation.Log().count("could not be merged"), 1);

    AddSection("6.");
    EXPECT_TRUE(Database().MayHaveTextsToMerge());
}

}  // namespace
}  // namespace zq
