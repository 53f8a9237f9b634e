/*
 * Exercises the editing of a filing: its type, association, options, sections, dates, deletion and
 * copying. Every test starts from the fixture's baselined tariff and its one proposal for section
 * 2., brings rows into the needed state with Set or a colleague's lock, calls the function under
 * test, and then reads the stored rows and the prompter's titles. Two rules recur: a change that
 * spans several rows happens whole or not at all, and what is stored counts for more than what an
 * older dialog still shows. Answers to questions have to be queued before the call that asks them.
 */
#include "filing/definition.h"

#include "filing/attachments.h"
#include "filing/filing_copy.h"
#include "filing/filing_fee.h"
#include "filing/filing_lists.h"
#include "filing/filing_sections.h"
#include "framework/tags.h"
#include "platform/os/files.h"
#include "support/faults.h"
#include "support/shared_tariff.h"
#include "tariff/id_counters.h"
#include "tariff/lookups.h"
#include "tariff/section_files.h"

namespace zq {
namespace {

using enum StatusCode;
using testing::Field;
using testing::IsSupersetOf;

/// A baselined tariff with an open filing that revises section 2.
class DefinedFiling : public SharedTariff {
protected:
    // The sections have to exist before the baseline, and the baseline before a filing can revise
    // them. The baseline takes filing number 1, so this filing is number 2, which later tests
    // expect in tags and messages.
    DefinedFiling() {
        AddSections({"1.", "1.1.", "2."});
        Baseline();
        filing = OpenFiling();
        proposal = Propose(filing, "2.", Day("2026-06-01"));
        // Setting the type gives the filing its attachment slots; without this call the tests that
        // take the front of ListAttachments would find an empty list.
        EXPECT_TRUE(ChangeSubType(Database(), filing, kNormalType));
    }

    // Associates the definition before it is stored, so the new filing is created with its link to
    // the fixture's filing. It is made in the current tariff, so a test that switches tariffs has
    // to call this first.
    FilingKey FollowUp(int type) {
        FilingRow definition;
        definition.SetTariff(tariff);
        definition.submission_type = type;
        Associate(definition, filing.revision_id);
        return CreateFiling(mine, definition).value();
    }

    // Joins number and option letter, so section 1.1. in option B reads "1.1.B", and keeps the
    // order of SectionsOf.
    QStringList SectionNumbers(FilingKey of) {
        QStringList numbers;
        for (const ProposedRow& row : SectionsOf(Database(), of)) {
            numbers << row.sect_num + row.option_letter;
        }
        return numbers;
    }

    void WillConfirm(int times = 1) {
        for (; times > 0; --times) {
            prompter.WillAnswer(Answer::Yes);
        }
    }

    FilingKey filing;
    ProposedRow proposal;
};

TEST_F(DefinedFiling, NothingChangesOnceAColleagueHasSentIt) {
    // Read while the filing is still open, this copy stands for a dialog opened before the
    // colleague sent it. The refusal therefore has to come from the stored status.
    const FilingRow stale = Filing(filing);
    Set(FilingRow::kTable, Of(filing), {{"revision_status", Pending}});

    EXPECT_EQ(RedefineFiling(mine, stale, stale), Redefinition::Refused);
    EXPECT_FALSE(DeleteFiling(mine, filing));
    EXPECT_FALSE(AddOption(mine, filing));
    // With Yes waiting for any question, the refusals below cannot come from an answer of No.
    WillConfirm(2);
    EXPECT_FALSE(ClearForNewAssociation(mine, filing));
    EXPECT_FALSE(RemoveFromFiling(mine, proposal));
    EXPECT_FALSE(LinkSections(mine, filing, {}));
    SetProposedDates(mine, filing, {proposal}, Day("2026-07-01"));
    ToggleProForma(mine, filing, {proposal});

    // Eight calls are refused. Deleting and adding an option have titles of their own, which
    // leaves six with this one.
    EXPECT_EQ(prompter.Titles().count("Cannot Edit Revision"), 6);
    EXPECT_THAT(prompter.Titles(), IsSupersetOf({"Cannot Delete Revision", "Cannot Add New Option"}));
    // Comparing whole records also catches a change to a field that no call above is meant to
    // touch.
    EXPECT_TRUE(ToRecord(SectionsOf(Database(), filing).at(0)) == ToRecord(proposal));
}

TEST_F(DefinedFiling, ItIsDeletedWholeOrNotAtAll) {
    WillConfirm(2);
    {
        // The lock ends with the block, so the second deletion meets no obstacle. Until then one
        // locked section is enough to keep the entire filing.
        const Lock editing = ColleagueLocks(proposal);
        EXPECT_FALSE(DeleteFiling(mine, filing));
        EXPECT_TRUE(FindFiling(Database(), filing));
    }
    EXPECT_TRUE(DeleteFiling(mine, filing));
    EXPECT_EQ(prompter.lastPreset, Answer::No);
    for (const char* table : {FilingRow::kTable, ProposedRow::kTable, AttachmentRow::kTable}) {
        EXPECT_FALSE(Database().Exists(table, Of(filing))) << table;
    }
}

TEST_F(DefinedFiling, ATypeAndItsAttachmentsChangeTogether) {
    FilingRow changed = Filing(filing);
    changed.submission_type = kFeeType;
    const AttachmentRow slot = ListAttachments(Database(), filing).front();
    // Each row is locked in turn, and the title tells which one stopped the change. In both cases
    // the old attachment slot must still be there, even when only the filing row was locked.
    const struct {
        const char* table;
        RecNo row;
        const char* refusal;
    } obstacles[] = {{AttachmentRow::kTable, slot.recno, "Could not Change Filing Type"},
                     {FilingRow::kTable, changed.recno, "Data not Saved"}};
    for (const auto& [table, row, refusal] : obstacles) {
        SCOPED_TRACE(table);
        const Lock held = ColleagueLocks(table, row);
        WillConfirm();
        EXPECT_EQ(RedefineFiling(mine, Filing(filing), changed), Redefinition::Refused);
        EXPECT_EQ(prompter.Titles().last(), refusal);
        EXPECT_EQ(ListAttachments(Database(), filing).front().r_att_id, slot.r_att_id);
    }

    // The colleague saves a fee and an option after `changed` was read. Storing `changed` must
    // take over the new type without putting the older fee and options back.
    ASSERT_TRUE(RevisionFilingFeeSave(colleague, filing, "Check 17") && AddOption(colleague, filing));
    WillConfirm();
    EXPECT_EQ(RedefineFiling(mine, Filing(filing), changed), Redefinition::Stored);
    EXPECT_EQ(ListAttachments(Database(), filing).front().r_att_id, kFeeType * 10 + 1);
    EXPECT_EQ(RevisionFilingFeeLoad(Filing(filing)), "Check 17");
    EXPECT_EQ(Filing(filing).avail_options, "A,B");
}

TEST_F(DefinedFiling, OptionsRunFromAToZAndStayWhileInUse) {
    // Option A is the only one at this point, and the last remaining option cannot be removed.
    EXPECT_FALSE(RemoveLastOption(mine, filing));
    while (AddOption(mine, filing)) {
    }
    EXPECT_THAT(OptionsOf(Filing(filing)), SizeIs(26));
    // The proposal is put in a lower-case "c" and still protects option C, so case does not matter
    // here. The loop then removes Z down to D, 23 options, and stops.
    Propose(filing, "1.", {}, "c");
    while (RemoveLastOption(mine, filing)) {
    }
    EXPECT_EQ(Filing(filing).avail_options, "A,B,C");
    EXPECT_THAT(prompter.LastText(), HasText("last option (C)"));
}

TEST_F(DefinedFiling, EachKindOfFollowUpIsOfferedItsOwnSections) {
    // Together with the fixture's own open proposal this makes six sections, one of each status.
    // That is why the amendment below, which is offered them all, expects six.
    for (const StatusCode status : {Pending, Accepted, Rejected, Suspended, ConditionallyAccepted}) {
        Set(ProposedRow::kTable, AtRow(Propose(filing, "1.").recno), {{"sect_status", status}});
    }
    const auto offeredTo = [&](int type) {
        std::vector<StatusCode> statuses;
        for (const ProposedRow& row : SectionsToLink(Database(), Filing(FollowUp(type))).sections) {
            statuses.push_back(row.sect_status);
        }
        return statuses;
    };
    EXPECT_THAT(offeredTo(kMotionType), ElementsAre(Suspended));
    EXPECT_THAT(offeredTo(kWithdrawalType), ElementsAre(Pending, Suspended, ConditionallyAccepted));
    EXPECT_THAT(offeredTo(kComplianceType), ElementsAre(Accepted, Rejected));
    EXPECT_THAT(offeredTo(kAmendmentType), SizeIs(6));
}

TEST_F(DefinedFiling, LinkedSectionsComeOnceAndGoWithTheAssociation) {
    // The docket has to be set before the follow-up is created, because the association copies it
    // at that moment.
    Set(FilingRow::kTable, Of(filing), {{"ZEMB_docket", "TF26-1"}});
    const ProposedRow inOptionB = Propose(filing, "1.1.", {}, "B");
    const FilingKey amendment = FollowUp(kAmendmentType);
    EXPECT_EQ(Filing(amendment).ZEMB_docket, "TF26-1");
    Propose(amendment, "2.");

    // Linked sections go to option A of the amendment whatever option they had. Section 2. is
    // already there, and 1.1. from option B comes first, so the 1.1. of option A finds its place
    // taken: two of the three are left out.
    EXPECT_TRUE(LinkSections(mine, amendment, {proposal, inOptionB, Propose(filing, "1.1.")}));

    EXPECT_THAT(prompter.Titles(), ElementsAre("Some Sections not Added"));
    EXPECT_THAT(SectionNumbers(amendment), ElementsAre("2.A", "1.1.A"));
    const ProposedRow linked = SectionsOf(Database(), amendment).back();
    // The link keeps the option of origin, B, although the section now stands in option A.
    EXPECT_EQ(std::tuple(linked.linked_rev, linked.linked_sect, linked.linked_opt),
              std::tuple(filing.revision_id, inOptionB.sect_id, QString("B")));
    EXPECT_EQ(TagGet("LINKED REV", linked.misc_other), "2");

    // Ending the association removes the linked section and the docket that came with it; the
    // amendment's own proposal for section 2. stays.
    FilingRow standalone = Filing(amendment);
    Associate(standalone, 0);
    EXPECT_EQ(RedefineFiling(mine, Filing(amendment), standalone), Redefinition::Stored);
    EXPECT_EQ(prompter.Titles().last(), "Linked Filings Deleted");
    EXPECT_THAT(SectionNumbers(amendment), ElementsAre("2.A"));
    EXPECT_EQ(Filing(amendment).ZEMB_docket, "");
}

TEST_F(DefinedFiling, AnOldDialogDoesNotUndoAColleaguesTypeOrAssociation) {
    const FilingKey amendment = FollowUp(kAmendmentType);
    ASSERT_TRUE(LinkSections(colleague, amendment, {proposal}));
    // Each copy differs from the stored filing in one field, as a dialog opened before the
    // colleague's change would show it.
    FilingRow beforeAssociation = Filing(amendment);
    Associate(beforeAssociation, 0);
    FilingRow beforeType = Filing(amendment);
    beforeType.submission_type = kComplianceType;

    for (const FilingRow& shown : {beforeAssociation, beforeType}) {
        // Passing the same row as shown and as changed means the user altered nothing, and yet
        // storing it would undo the colleague's change.
        EXPECT_EQ(RedefineFiling(mine, shown, shown), Redefinition::Refused);
    }

    EXPECT_THAT(prompter.Titles(), ElementsAre("Data not Saved", "Data not Saved"));
    EXPECT_THAT(SectionNumbers(amendment), ElementsAre("2.A"));
}

TEST_F(DefinedFiling, ASubtreeLeavesOneOptionWholeOrNotAtAll) {
    // Section 1.1. is proposed in both options, to show that removing 1. takes its child from
    // option A only.
    const ProposedRow parent = Propose(filing, "1.");
    const ProposedRow child = Propose(filing, "1.1.");
    Propose(filing, "1.1.", {}, "B");
    WillConfirm(4);
    {
        const Lock editing = ColleagueLocks(child);
        EXPECT_FALSE(RemoveFromFiling(mine, parent));
        EXPECT_EQ(prompter.Titles().last(), "Could not Delete Sections");
        EXPECT_THAT(SectionNumbers(filing), SizeIs(4));
    }
    EXPECT_TRUE(RemoveFromFiling(mine, parent));
    EXPECT_THAT(SectionNumbers(filing), ElementsAre("2.A", "1.1.B"));
}

TEST_F(DefinedFiling, DatesAndProFormaPassOverASectionThatIsBeingEdited) {
    const ProposedRow sketch = Propose(filing, "1.");
    const ProposedRow edited = Propose(filing, "1.1.");
    // Toggled once here, the sketch goes back to open at the second toggle below, so one call is
    // seen working in both directions.
    ToggleProForma(mine, filing, {sketch});
    const Lock editing = ColleagueLocks(edited);
    const QDate today = clock.Today();

    SetProposedDates(mine, filing, {proposal, edited}, today);
    ToggleProForma(mine, filing, {proposal, sketch, edited});

    const auto is = [](StatusCode status, QDate date) {
        return AllOf(Field(&ProposedRow::sect_status, status), Field(&ProposedRow::effective_date, date));
    };
    // The free proposal gets both changes, the sketch is only toggled back, and the locked section
    // keeps its status and its empty date. Each of the two calls reports the section it passed
    // over.
    EXPECT_THAT(SectionsOf(Database(), filing), ElementsAre(is(ProForma, today), is(Open, {}), is(Open, {})));
    EXPECT_EQ(prompter.Titles().count("Section Update Incomplete"), 2);

    EXPECT_TRUE(CanProposeDate(mine, Filing(filing), today));
    EXPECT_FALSE(CanProposeDate(mine, Filing(filing), today.addDays(-1)));
    // A compliance filing may be dated in the past, where the normal type may not go back before
    // today.
    EXPECT_TRUE(CanProposeDate(mine, Filing(FollowUp(kComplianceType)), today.addDays(-1)));
}

TEST_F(DefinedFiling, ACopyIsOpenUndatedAndWithoutZEMBsAnswer) {
    // The source is made to look sent and accepted, with a docket, a colleague's name as lock
    // holder and attachment data, so that anything wrongly carried over shows in the copy.
    Set(FilingRow::kTable, Of(filing),
        {{"revision_status", Accepted}, {"ZEMB_docket", "TF26-1"}, {"submitted", clock.Now()}});
    Set(ProposedRow::kTable, Of(filing),
        {{"sect_status", Accepted}, {"apply_ord", 500}, {"locked_by", "bob"}});
    Set(AttachmentRow::kTable, Of(filing), {{"inc_rawdata", Noise(1000)}});

    const FilingKey copy = DoRevCopy(mine, filing, tariff).value();

    EXPECT_EQ(Filing(copy).revision_status, Open);
    EXPECT_EQ(Filing(copy).ZEMB_docket, "");
    EXPECT_TRUE(Filing(copy).submitted.isNull());
    const auto section = Database().First<WithText<ProposedRow>>(Of(copy)).value();
    EXPECT_EQ(std::tuple(section.sect_status, section.apply_ord, section.effective_date),
              std::tuple(Open, 600, QDate()));
    EXPECT_EQ(section.locked_by, "");
    EXPECT_EQ(section.sect_text, Version("2.").sect_text);
    const auto attached = Database().First<AttachmentWithData>(Of(copy)).value();
    EXPECT_EQ(attached.inc_rawdata, Database().First<AttachmentWithData>(Of(filing))->inc_rawdata);
    EXPECT_GT(attached.file_id, ListAttachments(Database(), filing).back().file_id);

    // A compliance filing is the exception: its copy keeps the docket and takes no sections along.
    Set(FilingRow::kTable, Of(filing), {{"submission_type", kComplianceType}});
    const FilingKey compliance = DoRevCopy(mine, filing, tariff).value();
    EXPECT_EQ(Filing(compliance).ZEMB_docket, "TF26-1");
    EXPECT_THAT(SectionNumbers(compliance), IsEmpty());
}

TEST_F(DefinedFiling, ACopyGoesToAnotherBaselinedTariffWholeOrNotAtAll) {
    WriteFile(folder.Path("map.pdf"), "map");
    // The section now refers to a file kept with its tariff, so a copy elsewhere needs that file
    // too; the last line of the test counts it in the target.
    Set(ProposedRow::kTable, Of(filing),
        {{"image_id", SectImageFileAdd(Database(), tariff, folder.Path("map.pdf")).value()}});
    const TariffKey draft = AddTariff("Draft Tariff");
    // The helpers work on the member `tariff`, so from here on they act on the new one. The first
    // tariff is still reachable through `filing.tariff`.
    tariff = AddTariff("Another Tariff");
    Baseline();
    EXPECT_THAT(BuildTargetList(Database(), kCompany),
                ElementsAre(Field(&CopyTarget::tariff, tariff), Field(&CopyTarget::tariff, filing.tariff)));
    EXPECT_FALSE(DoRevCopy(mine, filing, draft));
    {
        // The copy needs a new attachment number from the target's counter. With that row locked
        // it fails, and the target keeps only its baseline filing.
        const Lock held =
            ColleagueLocks(Database().First<IdCounterRow>(Of(tariff).And("ref_str = 'ATTACHMENT'")).value());
        EXPECT_FALSE(DoRevCopy(mine, filing, tariff));
        EXPECT_THAT(FilingsOf(Database(), tariff), SizeIs(1));
    }

    const FilingKey copy = DoRevCopy(mine, filing, tariff).value();

    EXPECT_EQ(SectionsOf(Database(), copy).at(0).sect_id, proposal.sect_id);
    // The copied section keeps its id, so the target's counter has to move past it; otherwise a
    // section added later could receive the same id.
    EXPECT_GT(GetNewID(Database(), tariff, IdCounter::Section), proposal.sect_id);
    EXPECT_EQ(Database().Count(SectFileRow::kTable, Of(tariff)), 1);
}

TEST_F(DefinedFiling, ACopyAsksBeforeItTakesThePlaceOfAnotherSection) {
    // Created before `tariff` changes, since FollowUp uses the current one and the amendment
    // belongs beside the original filing.
    const FilingKey amendment = FollowUp(kAmendmentType);
    tariff = AddTariff("Sister Tariff");
    AddSections({"1.", "1.1.", "2."});
    Baseline();
    const Where second = AtRow(Version("2.").recno);
    // With the same id, number and title on both sides it counts as the same section, and no
    // question is asked. Only the new title further down brings the question up.
    Set(ApprovedRow::kTable, second, {{"sect_id", proposal.sect_id}});
    EXPECT_TRUE(DoRevCopy(mine, filing, tariff));
    EXPECT_THAT(prompter.Titles(), IsEmpty());

    Set(ApprovedRow::kTable, second, {{"sect_title", "Penalties"}});
    prompter.WillAnswer(Answer::No);
    EXPECT_FALSE(DoRevCopy(mine, filing, tariff));
    EXPECT_THAT(prompter.LastText(), HasText("2. Section 2. would take the place of 2. Penalties"));
    EXPECT_EQ(prompter.lastPreset, Answer::No);
    // These are the baseline and the first copy; the refused one left nothing behind.
    EXPECT_THAT(FilingsOf(Database(), tariff), SizeIs(2));

    WillConfirm();
    // The association number is kept as it is. In this tariff number 2 is the copy made above, so
    // the user is told by name which filing the amendment would belong to.
    EXPECT_EQ(Filing(DoRevCopy(mine, amendment, tariff).value()).assoc_rev, filing.revision_id);
    EXPECT_THAT(prompter.LastText(), HasText("Associated filing 2 is there: Copy of Rate Change"));
}

}  // namespace
}  // namespace zq
