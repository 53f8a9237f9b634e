/*
 * Tests the life of a tariff: creation, deletion, the ids drawn for it, the context a desktop
 * keeps, the choice of database folder and the stored options. Two desktops share the database, so
 * titles, ids and locks are tried from both sides. Refused calls are followed by checks that the
 * data or settings are as they were.
 */
#include "tariff/tariffs.h"

#include "support/shared_tariff.h"
#include "tariff/current_tariff.h"
#include "tariff/filing_records.h"
#include "tariff/id_counters.h"
#include "tariff/schema.h"
#include "tariff/system_items.h"
#include "tariff/tariff_options.h"

namespace zq {

using Tariffs = SharedTariff;

TEST_F(Tariffs, ANewOneHasItsBaselineFilingAndAUniqueTitle) {
    const TariffKey refiled = CreateNewTariff(colleague, kCompany, "Storage", "g", true).value();

    EXPECT_EQ(refiled, (TariffKey{kCompany, 2}));
    EXPECT_EQ(GetTariffStatus(Database(), refiled), StatusCode::NotBaselined);
    EXPECT_EQ(Filing({refiled, 1}).submission_type, kRefiledType);
    EXPECT_EQ(Filing({tariff, 1}).submission_type, kNewType);
    EXPECT_EQ(GetRevisionTitle(Database(), {refiled, 0}), "Baseline Acceptance Request");
    EXPECT_EQ(Database().Count(AttachmentRow::kTable, Of(refiled)), 2);

    // Blanks around the title and its case do not make it a new one.
    EXPECT_FALSE(CreateNewTariff(mine, kCompany, " STORAGE ", kProgram, false));
    EXPECT_THAT(prompter.Titles(), ElementsAre("Tariff Name Exists"));

    // Titles and tariff ids are counted per company: company 7 may use "Storage" again and starts
    // at 1. Its baseline filing for program "E" gets the submission type 0.
    const TariffKey foreign = CreateNewTariff(mine, 7, "Storage", "E", false).value();
    EXPECT_EQ(foreign.tariff_id, 1);
    EXPECT_EQ(Filing({foreign, 1}).submission_type, 0);
}

TEST_F(Tariffs, DeletionTakesEverythingOrNothing) {
    const TariffKey kept = tariff;
    AddSection("1.");
    // The helpers of the fixture work on this member, so from here on they build up the tariff
    // that is to be deleted.
    tariff = AddTariff("Doomed");
    AddSection("1.");
    const ProposedRow proposal = Propose(OpenFiling(), "1.");
    ASSERT_TRUE(GenItemPut(Database(), "DEF POC", tariff, "x"));
    // Goes over the tables the database really has and counts in those with a tariff_id column, so
    // a table added later is covered without a change here.
    const auto rowsOf = [&](TariffKey owner) {
        int rows = 0;
        for (const QString& table : Database().Tables()) {
            rows += Database().FindColumn(table, "tariff_id") ? Database().Count(table, Of(owner)) : 0;
        }
        return rows;
    };
    const int doomedRows = rowsOf(tariff);
    const int keptRows = rowsOf(kept);

    {
        // One locked proposal is enough to refuse the deletion. The status is tried separately,
        // once this lock has ended, and the row count below covers both refusals.
        const Lock editing = ColleagueLocks(proposal);
        EXPECT_FALSE(DeleteTariff(Database(), tariff));
    }
    SetTariffStatus(StatusCode::BaselinePending);
    EXPECT_FALSE(DeleteTariff(Database(), tariff));
    EXPECT_EQ(rowsOf(tariff), doomedRows);

    SetTariffStatus(StatusCode::NotBaselined);
    EXPECT_TRUE(DeleteTariff(Database(), tariff));
    EXPECT_EQ(rowsOf(tariff), 0);
    EXPECT_EQ(rowsOf(kept), keptRows);
    FilingRow orphan;
    // No filing can be made for a tariff that is gone, which would leave rows without an owner.
    EXPECT_FALSE(CreateNewRevision(Database(), tariff, orphan));
    // With the rows gone, both the title and the tariff's key are free again.
    EXPECT_EQ(AddTariff("Doomed"), tariff);
}

TEST_F(Tariffs, TwoDesktopsNeverDrawTheSameId) {
    FilingRow theirs;
    // The baseline filing has id 1, so the colleague draws 2 and this desktop 3.
    ASSERT_TRUE(CreateNewRevision(colleague.Database(), tariff, theirs));
    EXPECT_EQ(theirs.revision_id, 2);
    EXPECT_EQ(OpenFiling().revision_id, 3);

    ApprovedRow elsewhere;
    elsewhere.sect_id = 70;
    Add(elsewhere);
    // A row with id 70 exists that the counter did not hand out, so the next id is 71. Asking for
    // three reserves 71 to 73. Setting the counter back to 5 does not bring used ids back, and the
    // colleague gets 74.
    EXPECT_EQ(GetNewID(Database(), tariff, IdCounter::Section, 3), 71);
    EXPECT_TRUE(SetNextID(Database(), tariff, IdCounter::Section, 5));
    EXPECT_EQ(GetNewID(colleague.Database(), tariff, IdCounter::Section), 74);
    {
        // While the counter's row is locked no id is returned, rather than one that the colleague
        // may draw as well.
        const Lock counter = ColleagueLocks(*Database().First<IdCounterRow>(Where("ref_str = 'SECTION'")));
        EXPECT_FALSE(GetNewID(Database(), tariff, IdCounter::Section));
    }
    // 99,999 is the last id. After it has been drawn the call returns nothing.
    EXPECT_TRUE(SetNextID(Database(), tariff, IdCounter::Section, 99'999));
    EXPECT_EQ(GetNewID(Database(), tariff, IdCounter::Section), 99'999);
    EXPECT_FALSE(GetNewID(Database(), tariff, IdCounter::Section));
}

TEST_F(Tariffs, TheContextFallsBackAndIsRemembered) {
    const TariffKey second = AddTariff("Storage");
    ASSERT_TRUE(WriteTariffPage(Database(), second, {.nPageHeight = 14}));
    // Copies the stored status of the first tariff. That number is tied to its own tariff, so here
    // it decodes to Invalid and raises the message below.
    Set(TariffRow::kTable, Of(second), {{"tariff_status", Database().First<TariffRow>()->tariff_status}});

    SetTariffData(mine, second);
    EXPECT_EQ(mine.context.page.nPageHeight, 14);
    EXPECT_EQ(mine.context.nTariffStatus, StatusCode::Invalid);
    EXPECT_THAT(prompter.Titles(), ElementsAre("Access Violation Detected"));
    EXPECT_EQ(mine.app.Info("PREV TARIFF"), "2");

    // Company 999 does not exist, so the context falls back to the fixture's tariff, and the page
    // height of 14 must not linger from the tariff before.
    SetCompanyData(mine, 999);
    EXPECT_EQ(mine.context.CurrentTariff(), tariff);
    EXPECT_EQ(mine.context.page, TariffPage{});
    EXPECT_EQ(mine.app.Info("PREV RESP"), "41");

    SetTariffData(mine, {0, 1});
    EXPECT_EQ(mine.context.cTariffTitle, "<No Tariffs for Company>");
    EXPECT_EQ(mine.app.Info("PREV TARIFF"), "-1");
}

TEST_F(Tariffs, TheDatabaseFolderIsAskedForUntilItHoldsTheContainer) {
    mine.app.SetInfo("DB LOC", "elsewhere");
    prompter.WillPick(folder.Path());
    // The first folder lacks the container, which brings one message and a second question. Giving
    // no folder then ends the asking and leaves the stored setting untouched.
    prompter.WillPick(std::nullopt);
    EXPECT_FALSE(GetDBFolder(mine, "ZEMBTARIFF"));
    EXPECT_THAT(prompter.Titles(), ElementsAre("Program database not found"));
    EXPECT_EQ(mine.app.Info("DB LOC"), "elsewhere");

    prompter.WillPick(databaseFolder);
    EXPECT_TRUE(GetDBFolder(mine, kContainerFile));
    EXPECT_EQ(mine.app.Info("DB LOC"), databaseFolder);
}

TEST_F(Tariffs, OptionsKeepForeignTagsAndDefaultWhatIsMissing) {
    // "0.5 in" is read as 0.5 and "wide" as 0, while the measures without a tag take their
    // defaults. The tag X belongs to no known measure.
    ASSERT_TRUE(GenItemPut(Database(), "PAGE SETUP", tariff,
                           "</TOP MARGIN>0.5 in<TOP MARGIN/></BOTTOM MARGIN>wide<BOTTOM MARGIN/></X>y<X/>"));
    EXPECT_EQ(ReadTariffPage(Database(), tariff), (TariffPage{11, 8.5, 0.5, 0, 1, 1}));

    // Saving updates both the database and the desktop's context. Numbers are written with two
    // decimals, blanks around a name are dropped, and the unknown tag X is kept.
    ASSERT_TRUE(
        SaveGeneralOptions(mine, tariff, {.nPageWidth = 9}, {.pocName = " Ann ", .authEmail = "a@b"}));

    EXPECT_EQ(mine.context.page.nPageWidth, 9);
    EXPECT_THAT(GenItemGet(Database(), "PAGE SETUP", tariff),
                testing::AllOf(HasText(">9.00<"), HasText("</X>y")));
    EXPECT_EQ(ReadDefaultContacts(Database(), tariff),
              (DefaultContacts{.pocName = "Ann", .authEmail = "a@b"}));
    EXPECT_EQ(ReadDefaultContacts(Database(), AddTariff("Other")), DefaultContacts{});
}

TEST_F(Tariffs, CatchAllItemsIgnoreCaseAndUnknownFields) {
    EXPECT_FALSE(PutCatchAll(Database(), "db report", "nonsense", "x"));
    EXPECT_TRUE(PutCatchAll(Database(), "db report", "other_more", "first"));
    // Another spelling of the same name must update the first row, so the count stays at one. A
    // field that does not exist is refused when written and reads as empty.
    EXPECT_TRUE(PutCatchAll(Database(), "DB Report", "other_more", "second"));

    EXPECT_EQ(Database().Count(CatchAllRow::kTable), 1);
    EXPECT_EQ(GetCatchAll(Database(), "db report", "other_more"), "second");
    EXPECT_EQ(GetCatchAll(Database(), "db report", "nonsense"), "");
}

}  // namespace zq
