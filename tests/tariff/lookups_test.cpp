/*
 * Tests lookups of filing types, filings and attachment slots, and the checks of output folders
 * and core tables. The cases prepare rows, locks or paths on the shared fixture and compare what
 * is returned with the messages, log lines and rows left behind.
 */
#include "tariff/lookups.h"

#include "support/shared_tariff.h"
#include "tariff/desktop_checks.h"
#include "tariff/filing_types.h"

namespace zq {

class Lookups : public SharedTariff {};

TEST_F(Lookups, ATypeIsNamedAfterTheFirstOfItsKinds) {
    // Gives this type a further kind, so its name depends on the order in which the kinds are
    // tried.
    Set(FilingTypeRow::kTable, Where("sub_id = ?", kRefiledType), {{"is_comply", true}});
    const FilingTypes types(Database());

    QStringList categories;
    std::vector<int> normal;
    // Runs one number past kSuspendAckType. That last number still gets the text "Normal", but
    // IsNormalRevision does not accept it, so there are four such texts and three normal types.
    for (int type = kNewType; type <= kSuspendAckType + 1; ++type) {
        categories << types.RevisionGetFilingCategoryText(type);
        if (types.IsNormalRevision(type)) {
            normal.push_back(type);
        }
    }

    EXPECT_THAT(categories,
                ElementsAre("Refiled/New", "Compliance", "Normal", "Compliance", "Motion", "Withdrawal",
                            "Report", "Amendment", "Cancellation", "Normal", "Normal", "Normal"));
    EXPECT_THAT(normal, ElementsAre(kNormalType, kFeeType, kSuspendAckType));
    EXPECT_EQ(types.GetSubmissionType(99), "<Unknown Submission Type>");
}

TEST_F(Lookups, FilingsAreFoundByTheirExactSectionNumberAndByWhenTheyWereSent) {
    AddSections({"1.", "1.2.", "1.2.1."});
    EXPECT_EQ(RevisionGetInitialRevID(Database(), tariff), 0);
    Baseline();
    // The baseline filing has id 1, so these two get 2 and 3. Searching "1.2." finds just 3,
    // although filing 2 holds "1.2.1.", which begins alike. An empty number finds all three.
    Propose(OpenFiling(), "1.2.1.");
    const FilingKey later = Propose(OpenFiling(), "1.2.").Filing();
    Set(FilingRow::kTable, Of(later), {{"submitted", clock.Now()}});

    EXPECT_THAT(RevContainSect(Database(), tariff, "1.2."), ElementsAre(3));
    EXPECT_THAT(RevContainSect(Database(), tariff, ""), ElementsAre(1, 2, 3));
    EXPECT_EQ(RevisionGetInitialRevID(Database(), tariff), 1);
}

TEST_F(Lookups, ANewTypeReplacesAllAttachmentsOrNone) {
    const FilingKey filing{tariff, 1};
    const auto slots = [&] { return Database().Select<AttachmentRow>(Of(filing)); };
    const auto definedBy = [](int id) { return testing::Field(&AttachmentRow::r_att_id, id); };

    for (const char* table : {AttachmentRow::kTable, IdCounterRow::kTable}) {
        SCOPED_TRACE(table);
        // The last row of the table is locked, so a change working row by row would have touched
        // earlier rows before it was stopped. Slots 11 and 12 must still be there. The lock ends
        // with each pass.
        const Lock held = ColleagueLocks(table, Database().RecNos(table).back());
        EXPECT_FALSE(ChangeSubType(Database(), filing, kMotionType));
        EXPECT_THAT(slots(), ElementsAre(definedBy(11), definedBy(12)));
    }

    ASSERT_TRUE(ChangeSubType(Database(), filing, kMotionType));
    ASSERT_THAT(slots(), ElementsAre(definedBy(51), definedBy(52)));
    EXPECT_EQ(slots()[0].priv_cat, "P");
    // Two old slots and two new ones account for four file ids, so the refused attempts used up
    // none.
    EXPECT_EQ(slots()[1].file_id, 4);
}

TEST_F(Lookups, TheSystemsOwnFoldersTakeNoOutputHoweverTheyAreSpelled) {
    const QString programs = mine.app.cStartDir;
    // Case, a trailing slash and a detour through ".." must not hide a folder. Five refusals give
    // five messages.
    for (const QString& own :
         {QString("/"), programs, programs + "/TEMP/", programs + "/x/../sending", databaseFolder}) {
        EXPECT_FALSE(DirectoryChoiceValidate(mine, own)) << qPrintable(own);
    }
    EXPECT_THAT(prompter.Titles(),
                testing::AllOf(SizeIs(5), testing::Each("Cannot use specified directory")));
    EXPECT_TRUE(DirectoryChoiceValidate(mine, programs + "/reports"));
}

TEST_F(Lookups, AMissingCoreTableRestrictsTheProgram) {
    EXPECT_TRUE(TablesOK2Open(mine));
    ASSERT_TRUE(
        Database().Transact([&] { Database().ChangeStructure("ZQ_TARIFFS", "DROP TABLE main.ZQ_TARIFFS"); }));

    EXPECT_FALSE(TablesOK2Open(mine));

    EXPECT_FALSE(mine.app.lAppOK2Run);
    EXPECT_THAT(myStation.Log(), HasText("ZQ_TARIFFS could not be opened"));
    // A count of one shows that just the dropped table is reported, and once.
    EXPECT_EQ(myStation.Log().count("could not be opened"), 1);
}

}  // namespace zq
