/*
 * Tests how ZEMB's answers to filings change the versions of a tariff's sections and the days on
 * which they are in force. Revise and Cancel file a change, AddUnder puts a new section into an
 * open filing, NextReply builds an answer from the filed rows, and Apply hands it to
 * RevisionProcessChange. History then writes a section's versions as short text, while Everything
 * keeps whole tables for tests in which nothing may change. The last test plays random histories
 * and compares them with DatingModel.
 */
#include "filing/response.h"

#include <iostream>
#include <random>
#include <ranges>

#include "filing/dating_model.h"
#include "filing/paste.h"
#include "filing/proposals.h"
#include "framework/date_text.h"
#include "framework/tags.h"
#include "support/child_process.h"
#include "support/shared_tariff.h"
#include "tariff/in_force.h"
#include "tariff/section_numbers.h"
#include "tariff/tariffs.h"
#include "tariff/tree_paths.h"

namespace zq {

using enum StatusCode;

/// A tariff in force from 1 January 2026, and ZEMB's answers handed straight to the rules.
class Responses : public SharedTariff {
protected:
    Responses() {
        AddSections({"1.", "1.1.", "2."});
        // The baseline is filing 1, so the first filing that a test opens is 2, which is the
        // number the expected histories start with.
        Baseline();
    }

    // Month 1 is the January after the fixed December, so months 1 to 12 come back from
    // QDate::month() as the same numbers. Month 0 gives a null date, for a row without a day.
    static QDate Month(int month) { return month == 0 ? QDate() : QDate(2025, 12, 1).addMonths(month); }

    // As the user files them, so that a revision of a section that a filing added does not claim to add it.
    FilingKey Revise(const QString& number, int month, int priority = 500) {
        return Revise(Version(number), month, priority);
    }
    FilingKey Revise(const WithText<ApprovedRow>& version, int month, int priority = 500) {
        // Each call opens a filing of its own, so that several revisions of one section can be
        // answered in any order.
        const FilingKey filing = OpenFiling();
        const RecNo row = RevSectRevise(mine, filing, "A", version).value();
        // RevSectRevise leaves the new row without a day, so the day and the priority are put on
        // it here, before an answer is built from it.
        Set(ProposedRow::kTable, AtRow(row), {{"effective_date", Month(month)}, {"apply_ord", priority}});
        return filing;
    }

    FilingKey Cancel(const QString& number, int month) { return Cancel(Version(number), month); }
    // The day on a cancellation's row is the first day out of force, not the last day in force.
    FilingKey Cancel(const ApprovedRow& version, int month) {
        const FilingKey filing = OpenFiling();
        const RecNo row = RevSectCancel(mine, filing, "A", version).value();
        Set(ProposedRow::kTable, AtRow(row), {{"effective_date", Month(month)}});
        return filing;
    }

    // Parent 0 puts the section at the top. Only the parent's id is passed, without its number or
    // path, so the wanted number is written over the stored one afterwards. The row is read again
    // at the end, so the caller gets it with its number and day.
    ProposedRow AddUnder(FilingKey filing, int parent, const QString& number, int month) {
        const RecNo row = RevSectAdd(mine, NewSection::Subsection, filing, "A", {.sect_id = parent}).value();
        Set(ProposedRow::kTable, AtRow(row), {{"sect_num", number}, {"effective_date", Month(month)}});
        return *Database().First<ProposedRow>(AtRow(row));
    }

    /// ZEMB's next answer, which gives the filing and all its sections one status.
    using Reply = FilingDecision;
    Reply NextReply(FilingKey filing, StatusCode status, const QString& text = {}) {
        // A minute passes before each answer, because one with the same time as the last, or an
        // earlier time, is not new and would not be applied.
        clock.Wait(std::chrono::minutes(1));
        // Building a reply writes nothing to the tables, so a test can hold two of them and apply
        // them out of order. It takes the filed rows as they are now: a day set on them before
        // this call is part of the answer, one set later is not.
        Reply reply = FromRecord<FilingDecision>(ToRecord(Filing(filing)));
        reply.filing = filing;
        reply.revision_status = status;
        reply.ZEMB_response = text;
        reply.ZEMB_response_date = clock.Now();
        for (const ProposedRow& row : Database().Select<ProposedRow>(Of(filing))) {
            auto& section = reply.sections.emplace_back(FromRecord<SectionDecision>(ToRecord(row)));
            section.sect_id = row.sect_id;
            section.option_letter = row.option_letter;
            section.sect_status = status;
        }
        return reply;
    }
    ResponseResult Apply(const Reply& reply, Desktop& desktop) {
        return RevisionProcessChange(desktop, reply);
    }
    ResponseResult Apply(const Reply& reply) { return Apply(reply, mine); }
    // For answers that must go through. Tests of refusals call Apply and compare its result
    // themselves.
    void Decide(FilingKey filing, StatusCode status) {
        EXPECT_EQ(Apply(NextReply(filing, status)), ResponseResult::Applied);
    }

    /// Each version as its filing and the months in which it starts and retires: "0:1-3 2:3-".
    QString History(const QString& number) {
        const auto month = [](QDate day) { return day.isNull() ? QString() : QString::number(day.month()); };
        QStringList versions;
        // The number serves only to find the section; all its versions are then listed, also those
        // that bear another number. Months are written without the year. An end on or before the
        // start, as in 4:3-3 or 2:8-6, belongs to a version that is never in force.
        const auto section = Database().First<ApprovedRow>(Of(tariff).And("sect_num = ?", number));
        if (!section) {
            return "none";
        }
        for (const auto& row : Database().Select<ApprovedRow>(Of(section->Section()).OrderBy("rev_id"))) {
            versions << QString("%1:%2-%3")
                            .arg(row.rev_id)
                            .arg(month(row.effective_date), month(row.retired_date));
        }
        return versions.join(' ');
    }

    // The tables are read in a fixed order, so two results can be compared as a whole. Without a
    // condition the rows of every tariff are included.
    std::vector<Record> Everything(const Where& which = {}) {
        std::vector<Record> rows;
        for (const char* table :
             {ApprovedRow::kTable, ProposedRow::kTable, FilingRow::kTable, TariffRow::kTable}) {
            Database().ForEachRecord(table, which, [&](const Record& row) { rows.push_back(row); });
        }
        return rows;
    }
};

TEST_F(Responses, VersionsAreDatedAsZembDatesThem) {
    // Filing 2 starts in month 3, and the baseline version, 0, ends on that same day.
    Decide(Revise("2.", 3), Accepted);
    EXPECT_EQ(History("2."), "0:1-3 2:3-");

    // This one starts between two versions. It cuts version 0 back to month 2 and itself ends in
    // month 3, where version 2 begins.
    const FilingKey between = Revise("2.", 2);
    Decide(between, Accepted);
    EXPECT_EQ(History("2."), "0:1-2 2:3- 3:2-3");

    // Filing 4 asks for the day that filing 2 already has. It does not displace it, although its
    // priority is 600 against 500, and is kept with the empty span 3-3.
    Decide(Revise("2.", 3, 600), Accepted);
    EXPECT_EQ(History("2."), "0:1-2 2:3- 3:2-3 4:3-3");

    // With filing 3 out, its days from month 2 to month 3 go back to version 0, the one that stood
    // before them, and the versions from month 3 on stay as they are.
    Decide(between, Rejected);
    EXPECT_EQ(History("2."), "0:1-3 2:3- 4:3-3");
}

TEST_F(Responses, EveryOrderOfDecisionsLeavesTheRightHistory) {
    // One step is one answer, and the filing it answers is made first if it does not exist yet. A
    // case must bring in its filings in the order 2, 3, 4, because OpenFiling gives out the
    // numbers and the step's number is only used to look the filing up.
    struct Step {
        int filing;  ///< Counted from 2; made at its first step.
        StatusCode status;
        int month = 0;  ///< Of a new filing, or as ZEMB changes it. Negative for a cancellation.
        int priority = 500;
        /// Of a new filing: the section it revises or cancels, or, when there is none yet, adds below "1.".
        const char* number = "1.";
    };
    // Each case starts with version 0 of section 1., in force from month 4 without an end. Take a
    // revision for month 6, a cancellation from month 9 and the rejection of the revision: version
    // 0 first ends in month 6, then gets back the days from 6 to 9 but none after them, which
    // gives 0:4-9.
    const struct {
        const char* name;
        std::vector<Step> steps;
        const char* history;
        const char* number = "1.";  ///< Whose history that is.
    } cases[] = {
        {"a tie goes to the newcomer", {{2, Accepted, 4}}, "0:4-4 2:4-"},
        {"a lower priority never comes into force", {{2, Accepted, 4, 499}}, "0:4- 2:4-4"},
        {"before every version", {{2, Accepted, 2}}, "0:4- 2:2-4"},
        {"after a cancellation", {{2, Accepted, -6}, {3, Accepted, 8}}, "0:4-6 3:8-4"},
        {"suspended", {{2, Suspended, 6}}, "0:4-"},
        {"pro forma", {{2, ProForma, 6}}, "0:4-"},
        {"in, out and in again", {{2, Accepted, 6}, {2, Pending}, {2, Accepted}}, "0:4-6 2:6-"},
        {"the only newer version is withdrawn", {{2, ConditionallyAccepted, 6}, {2, Withdrawn}}, "0:4-"},
        {"the latest is rejected", {{2, Accepted, 6}, {3, Accepted, 8}, {3, Rejected}}, "0:4-6 2:6-"},
        {"the winner of a day is rejected",
         {{2, Accepted, 6}, {3, Accepted, 6}, {2, Rejected}},
         "0:4-6 3:6-"},
        {"the loser of a day is rejected", {{2, Accepted, 6}, {3, Accepted, 6}, {3, Rejected}}, "0:4-6 2:6-"},
        {"the other version of a day stands when its winner is taken out, whatever stood before",
         {{2, Accepted, 5, 400}, {3, Accepted, 5, 600}, {4, Accepted, 8}, {5, Accepted, 8}, {4, Rejected}},
         "0:4-5 2:5-8 3:5-5 5:8-"},
        {"a version given another day is accepted for it after those accepted for it before",
         {{2, Accepted, 6},
          {3, ConditionallyAccepted, 9, 600},
          {4, Accepted, 6, 400},
          {3, Accepted, 6},
          {2, Rejected}},
         "0:4-6 3:6-6 4:6-"},
        {"the first accepted of the losers of a day takes its days, whatever its priority",
         {{2, Accepted, 6}, {3, Accepted, 6, 400}, {4, Accepted, 6, 600}, {2, Withdrawn}},
         "0:4-6 3:6- 4:6-6"},
        {"the first loser of a day takes it when its winner goes, after a version dated before came",
         {{2, Accepted, 8}, {3, Accepted, 8}, {4, Accepted, 8}, {5, Accepted, 6}, {2, Rejected}},
         "0:4-6 3:8- 4:8-8 5:6-8"},
        {"the first loser of a day takes it when its winner goes, after what stood before was replaced whole",
         {{2, Accepted, 8}, {3, Accepted, 8}, {4, Accepted, 8, 1000}, {5, Accepted, 4}, {2, Rejected}},
         "0:4-4 3:8- 4:8-8 5:4-8"},
        {"a loser of a day stays out when the version that beat it moves to another day",
         {{2, Accepted, 3}, {3, Accepted, 4}, {4, Accepted, 5}, {2, Accepted, 6}, {4, Rejected}},
         "0:4-6 2:6- 3:4-4"},
        {"accepted for good after a later version",
         {{2, ConditionallyAccepted, 6}, {3, Accepted, 8}, {2, Accepted}},
         "0:4-6 2:6-8 3:8-"},
        {"accepted for good with another date",
         {{2, ConditionallyAccepted, 6}, {3, Accepted, 8}, {2, Accepted, 10}},
         "0:4-8 2:10- 3:8-10"},
        {"a new date does not undo a cancellation",
         {{2, ConditionallyAccepted, 6}, {3, Accepted, -9}, {2, Accepted, 7}},
         "0:4-7 2:7-9"},
        {"a rejected cancellation has no version to take out", {{2, Accepted, -6}, {2, Rejected}}, "0:4-6"},
        {"a rejection does not bring back what a cancellation ended",
         {{2, Accepted, -6}, {3, Accepted, 8}, {3, Rejected}},
         "0:4-6"},
        {"a rejection gives back only the days of its own version",
         {{2, Accepted, 6}, {3, Accepted, -9}, {2, Rejected}},
         "0:4-9"},
        {"a cancellation also ends a version that was to follow it",
         {{2, Accepted, 8}, {3, Accepted, -6}},
         "0:4-6 2:8-6"},
        {"a version dated before all that a cancellation ended",
         {{2, Accepted, -2}, {3, Accepted, 3}},
         "0:4-2 3:3-2"},
        {"a version that never stood does not end its section",
         {{2, Accepted, -6},
          {3, Accepted, 5, 500, "1.5."},
          {4, Accepted, 8, 500, "1.5."},
          {3, Rejected},
          {5, Accepted, 5, 500, "1.5."}},
         "4:8-5 5:5-6",
         "1.5."},
    };
    for (const auto& [name, steps, history, number] : cases) {
        SCOPED_TRACE(name);
        // A tariff for each case lets the filings count from 2 again and keeps the decisions of
        // one case away from the next.
        tariff = AddTariff(name);
        AddSection("1.");
        Baseline(Month(4));
        // The baseline version gets priority 500, so that a filing of 500 is a tie with it and one
        // of 499 is lower.
        Set(ApprovedRow::kTable, Of(tariff), {{"apply_ord", 500}});
        for (const Step& step : steps) {
            const FilingKey filing{tariff, step.filing};
            if (!Database().Exists(FilingRow::kTable, Of(filing))) {
                // Looked up among the versions and not among the filings, so a section whose
                // versions have all been taken out would be added as a new one.
                if (!Database().Exists(ApprovedRow::kTable, Of(tariff).And("sect_num = ?", step.number))) {
                    AddUnder(OpenFiling(), Section("1.").sect_id, step.number, step.month);
                } else if (step.month < 0) {
                    // The sign only marks the cancellation: month -6 ends the section from month
                    // 6. The step's priority is not used here, nor for an added section.
                    Cancel(step.number, -step.month);
                } else {
                    Revise(step.number, step.month, step.priority);
                }
            } else if (step.month != 0) {
                // ZEMB's change of day is written to the filed row first, and Decide then builds
                // its answer from that row.
                Set(ProposedRow::kTable, Of(filing), {{"effective_date", Month(step.month)}});
            }
            Decide(filing, step.status);
        }
        EXPECT_EQ(History(number), QString(history)) << name;
    }
}

TEST_F(Responses, AnUndatedVersionDoesNotStandBesideAnother) {
    // Value() clears the day of all the versions, and month 0 leaves the revision undated too, so
    // no date tells which version of 2. is the later one.
    Set(ApprovedRow::kTable, Of(tariff), {{"effective_date", Value()}});

    Decide(Revise("2.", 0), Accepted);

    EXPECT_THAT(Numbers(), ElementsAre("1.", "1.1.", "2."));
    // The accepted version takes the place of the old one: 2. is listed once, and the version
    // found for today is that of filing 2.
    EXPECT_EQ(SectGetEffRec(Database(), Section("2."), clock.Today())->rev_id, 2);
}

TEST_F(Responses, ACancellationEndsTheWholeBranch) {
    // Only 1. is filed for cancellation, and 1.1. goes with the section above it. Both are still
    // in force on the last day before month 6.
    Decide(Cancel("1.", 6), Accepted);

    EXPECT_THAT(Numbers(Month(6).addDays(-1)), ElementsAre("1.", "1.1.", "2."));
    EXPECT_THAT(Numbers(Month(6)), ElementsAre("2."));
}

// Taking out the filing that added a section leaves what later filings built on it their own days, but it
// cannot stand without the section above it.
TEST_F(Responses, AnAddedSectionTakenOutLeavesOutWhatWasBuiltOnItWhileItIsOut) {
    const FilingKey filing = OpenFiling();
    const int parent = Section("2.").sect_id;
    // The child is filed before its parent and gets the parent's id only afterwards, so the order
    // of filing is the reverse of the order in the tree. Its path must still lead through 2.1.
    // once both are accepted.
    const ProposedRow child = AddUnder(filing, 0, "2.1.1.", 2);
    const ProposedRow added = AddUnder(filing, parent, "2.1.", 2);
    Set(ProposedRow::kTable, AtRow(child.recno), {{"parent_id", added.sect_id}});
    Decide(filing, ConditionallyAccepted);
    EXPECT_EQ(Version("2.1.1.").tree_str,
              PathStep(0) + PathStep(parent) + PathStep(added.sect_id) + PathStep(child.sect_id));

    // These rows carry the tags of the added row, which speak of an addition, and in the first
    // round also a link to the filing that added the section. Neither may make the rejection of
    // such a row take out version 2.
    for (const int linkedTo : {filing.revision_id, 0}) {
        const FilingKey copy = Revise("2.1.", 3);
        Set(ProposedRow::kTable, Of(copy), {{"linked_rev", linkedTo}, {"misc_other", added.misc_other}});
        Decide(copy, ConditionallyAccepted);
        Decide(copy, Rejected);
        EXPECT_EQ(History("2.1."), "2:2-") << "a copy of the row takes out only its own version";
    }

    // The loop has used up filings 3 and 4, so this is filing 5, and the revision of 2.1. after it
    // is filing 6.
    const FilingKey later = Revise("2.1.1.", 3);
    Decide(later, Accepted);
    Decide(Revise("2.1.", 5), Accepted);
    // Versions 5 and 6 keep the days they had. From then on 2.1. starts only in month 5, while
    // 2.1.1. has a version from month 3 with nothing above it until then.
    Decide(filing, Rejected);

    EXPECT_EQ(History("2.1."), "6:5-");
    EXPECT_EQ(History("2.1.1."), "5:3-");
    // The ways of reading the tariff must agree in these months: the numbers, the outline and the
    // data with text have the same three sections, and the search for the one section finds no
    // version of 2.1.1.
    for (int month = 2; month <= 4; ++month) {
        EXPECT_THAT(Numbers(Month(month)), ElementsAre("1.", "1.1.", "2.")) << month;
        EXPECT_EQ(BuildTariffOutline(mine, tariff, Month(month)).size(), 3) << month;
        EXPECT_EQ(BuildTariffDataWithText(mine, tariff, Month(month)).size(), 3) << month;
        EXPECT_FALSE(SectGetEffRec(Database(), Section("2.1.1."), Month(month))) << month;
    }
    EXPECT_THAT(Numbers(Month(5)), ElementsAre("1.", "1.1.", "2.", "2.1.", "2.1.1."));

    // Accepted again, filing 2 gives 2.1. its days from month 2 on. That is enough to bring back
    // 2.1.1. in month 3, in the version of filing 5, which was stored all the time.
    Decide(filing, Accepted);
    EXPECT_THAT(Numbers(Month(3)), ElementsAre("1.", "1.1.", "2.", "2.1.", "2.1.1."));
    EXPECT_EQ(SectGetEffRec(Database(), Section("2.1.1."), Month(3))->rev_id, later.revision_id);
}

TEST_F(Responses, ASectionBuiltOnOneNotYetAcceptedEndsWithTheBranchAboveIt) {
    const FilingKey adding = OpenFiling();
    // Filed but not yet answered, so the child accepted below gets a parent that has no version in
    // the tariff.
    const ProposedRow added = AddUnder(adding, Section("1.").sect_id, "1.5.", 6);
    const FilingKey below = OpenFiling();
    const ProposedRow child = AddUnder(below, added.sect_id, "1.5.1.", 7);
    Decide(below, Accepted);
    EXPECT_THAT(Numbers(Month(7)), ElementsAre("1.", "1.1.", "2.")) << "not before the section above it";

    // The cancellation arrives while 1.5. still has no version, so no chain of versions leads from
    // 1. down to 1.5.1. Once filing 2 is accepted, both sections must be out of force from month 8
    // all the same.
    Decide(Cancel("1.", 8), Accepted);
    Decide(adding, Accepted);

    EXPECT_EQ(Version("1.5.1.").tree_str, PathStep(0) + PathStep(Section("1.").sect_id) +
                                              PathStep(added.sect_id) + PathStep(child.sect_id));
    EXPECT_EQ(History("1.5.1."), "3:7-8");
    EXPECT_THAT(Numbers(Month(7)), ElementsAre("1.", "1.1.", "1.5.", "1.5.1.", "2."));
    EXPECT_THAT(Numbers(Month(8)), ElementsAre("2."));
}

// The section in between still has its versions; the one above it has none left to tell its place.
TEST_F(Responses, ASectionBuiltTwoLevelsBelowOneTakenOutEndsWithTheBranchAboveIt) {
    const FilingKey adding = OpenFiling();
    const ProposedRow added = AddUnder(adding, Section("1.").sect_id, "1.5.", 6);
    Decide(adding, Accepted);
    const FilingKey below = OpenFiling();
    const ProposedRow child = AddUnder(below, added.sect_id, "1.5.1.", 6);
    Decide(below, Accepted);
    // The rejection leaves 1.5.1. with its version but without its parent, and the next section is
    // added below it in that state.
    Decide(adding, Rejected);
    const FilingKey further = OpenFiling();
    const ProposedRow grandchild = AddUnder(further, child.sect_id, "1.5.1.1.", 7);
    Decide(further, Accepted);

    // The path must lead through 1.5., although that section has no version left from which its
    // own parent could be read.
    EXPECT_EQ(Version("1.5.1.1.").tree_str, PathStep(0) + PathStep(Section("1.").sect_id) +
                                                PathStep(added.sect_id) + PathStep(child.sect_id) +
                                                PathStep(grandchild.sect_id));
    // The end has to find its way down the same gap: 1.5.1.1. ends in month 8 while 1.5. is still
    // out.
    Decide(Cancel("1.", 8), Accepted);
    EXPECT_EQ(History("1.5.1.1."), "4:7-8");
    Decide(adding, Accepted);
    EXPECT_THAT(Numbers(Month(7)), ElementsAre("1.", "1.1.", "1.5.", "1.5.1.", "1.5.1.1.", "2."));
    EXPECT_THAT(Numbers(Month(8)), ElementsAre("2."));
}

TEST_F(Responses, ParentsThatLeadInACircleInDamagedDataStillLetAnAnswerBeApplied) {
    // Now 1. lies below 1.1. and 1.1. below 1., so a walk up from the new section never arrives at
    // 0 and has to stop by other means.
    Set(ApprovedRow::kTable, AtRow(Version("1.").recno), {{"parent_id", Section("1.1.").sect_id}});
    const FilingKey below = OpenFiling();
    AddUnder(below, Section("1.1.").sect_id, "1.1.1.", 6);

    Decide(below, Accepted);
    EXPECT_EQ(History("1.1.1."), "2:6-");
}

TEST_F(Responses, AnAddedSectionThatComesBackStaysCancelled) {
    const FilingKey adding = OpenFiling();
    const ProposedRow added = AddUnder(adding, 0, "3.", 6);
    Decide(adding, Accepted);
    const FilingKey below = OpenFiling();
    AddUnder(below, added.sect_id, "3.1.", 7);
    Decide(below, Accepted);
    // Cancelling 3. from month 8 also ends 3.1., which was accepted for month 7. Suspending the
    // cancellation afterwards does not lift that end.
    const FilingKey cancellation = Cancel("3.", 8);
    Decide(cancellation, Accepted);
    // Neither does the cancellation's own status still tell of the acceptance.
    Decide(cancellation, Suspended);

    // The rejection takes out the section's only version, and nothing of the versions recalls the end.
    Decide(adding, Rejected);
    EXPECT_EQ(History("3."), "none");
    EXPECT_THAT(Numbers(Month(7)), ElementsAre("1.", "1.1.", "2."));
    // Both sections come back with their own first days, 6 and 7, but end in month 8: the end has
    // outlived the version that bore it.
    Decide(adding, Accepted);
    Decide(below, Accepted);

    EXPECT_EQ(History("3."), "2:6-8");
    EXPECT_EQ(History("3.1."), "3:7-8");
    EXPECT_THAT(Numbers(Month(7)), ElementsAre("1.", "1.1.", "2.", "3.", "3.1."));
    EXPECT_THAT(Numbers(Month(8)), ElementsAre("1.", "1.1.", "2."));
}

// The copy is taken as the tariff stood in month 6, from a version that ends in month 9; the pasted section
// is new, and nobody has ended it.
TEST_F(Responses, APastedSectionAcceptedIntoForceHasNoEndOfItsSource) {
    // This gives version 0 of 2. an end in month 9. As the copy below is taken as of month 6, that
    // is the version it comes from.
    Decide(Revise("2.", 9), Accepted);
    const FilingKey filing = OpenFiling();
    const ApprovedRow target = Version("1.");
    const PasteTarget under{target.Section(), target.parent_id, PathLevel(target.tree_str),
                            filing.revision_id, "A"};
    ASSERT_TRUE(PasteSections(mine, {Section("2."), false, "2.", Month(6)}, under, PastePosition::Under));
    // Pasted proposals arrive without a day, so it is set here for the whole filing before the
    // answer is built.
    Set(ProposedRow::kTable, Of(filing), {{"effective_date", Month(6)}});

    Decide(filing, Accepted);

    const auto pasted = Database().First<ApprovedRow>(Of(tariff).And("rev_id = ?", filing.revision_id));
    ASSERT_TRUE(pasted);
    EXPECT_TRUE(pasted->retired_date.isNull());
    // In month 10 the source stands in its version of filing 2 and the pasted section stands too,
    // under the same number. With the end of its source the latter would have gone in month 9.
    EXPECT_THAT(Numbers(Month(10)), ElementsAre("1.", "1.1.", "2.", "2."));
}

TEST_F(Responses, ALockedRowOrAMissingDateLeavesEverythingAsItWas) {
    // The filing has two sections, so a lock on one of them must also keep the other from being
    // changed.
    const FilingKey revision = Revise("2.", 6);
    Propose(revision, "1.1.", Month(6));
    const FilingKey undated = Cancel("1.", 0);
    // This cancellation of the tariff has no CANCEL DATE tag, and the one before it cancels a
    // section without a day. Neither says from when anything should end, so accepting them is
    // refused.
    const FilingKey ending = OpenFiling(kCancellationType);
    const FilingKey cancellation = Cancel("2.", 7);
    const auto before = Everything();

    // One version is held at a time. The two rounds stop the answer at different rows, so
    // whichever is written first, a change already made has to be undone in one of them.
    for (const ApprovedRow& version : {Version("1.1."), Version("2.")}) {
        const Lock editing = ColleagueLocks(version);
        EXPECT_EQ(Apply(NextReply(revision, Accepted)), ResponseResult::NotApplied);
    }
    for (const ProposedRow& filed : Database().Select<ProposedRow>(Of(revision))) {
        // ZEMB's copy of each filed section is written over it, the rows of the filing locked together.
        const Lock editing = ColleagueLocks(filed);
        EXPECT_EQ(Apply(NextReply(revision, Accepted)), ResponseResult::NotApplied);
    }
    {
        // The end that the cancellation sets is kept on the tariff's row, last of all.
        const Lock renaming =
            ColleagueLocks(TariffRow::kTable, Database().First<TariffRow>(Of(tariff))->recno);
        EXPECT_EQ(Apply(NextReply(cancellation, Accepted)), ResponseResult::NotApplied);
    }
    EXPECT_EQ(Apply(NextReply(undated, Accepted)), ResponseResult::NotApplied);
    EXPECT_EQ(Apply(NextReply(ending, Accepted)), ResponseResult::NotApplied);

    // NextReply moves the clock but writes nothing, so equal tables mean that none of the refused
    // answers left anything behind.
    EXPECT_TRUE(Everything() == before);
    EXPECT_THAT(myStation.Log(), Not(HasText("had to add a record")));

    // The cancellation refused above goes through once the colleague's lock is gone. Its end is
    // then recorded on the tariff's row as the section's id and the day, apart from the versions.
    Decide(cancellation, Accepted);
    EXPECT_EQ(TagGet(kSectionsEndedTag, Database().First<TariffRow>(Of(tariff))->misc_other),
              QString("%1:%2").arg(Section("2.").sect_id).arg(Month(7).toString(Qt::ISODate)));
}

// The rows of the filing are locked together while ZEMB's copy is written over them: whichever way the answer
// ends, alone or inside a larger transaction, a colleague finds every row free once it is over.
TEST_F(Responses, NoLockOfAnAnswerOutlivesIt) {
    const FilingKey revision = Revise("2.", 6);
    Propose(revision, "1.1.", Month(6));
    AddUnder(revision, Section("1.").sect_id, "1.5.", 6);
    // The colleague asks for all rows of a table together, so a single row still held would show.
    // The check for three rows keeps the test from passing because it found hardly anything to
    // lock.
    const auto everyRowIsFree = [&] {
        for (const char* table : {ProposedRow::kTable, ApprovedRow::kTable}) {
            const std::vector<RecNo> rows = Database().RecNos(table, Of(tariff));
            ASSERT_GE(rows.size(), 3U);
            EXPECT_TRUE(colleague.Database().LockRows(table, rows).has_value()) << table;
        }
    };
    const auto before = Everything();
    {
        SCOPED_TRACE("refused, a filed row held by a colleague");
        {
            // The last of the three filed rows is held, so the answer can already have locked the
            // ones before it when it is refused.
            const Lock editing = ColleagueLocks(Database().Select<ProposedRow>(Of(revision)).back());
            EXPECT_EQ(Apply(NextReply(revision, Accepted)), ResponseResult::NotApplied);
        }
        everyRowIsFree();
    }
    {
        SCOPED_TRACE("refused inside a larger transaction");
        {
            // Here the first row is held. The refusal makes the function given to Transact return
            // false, and neither a change nor a lock may remain from it.
            const Lock editing = ColleagueLocks(Database().Select<ProposedRow>(Of(revision)).front());
            std::ignore = Database().Transact(
                [&] { return Apply(NextReply(revision, Accepted)) == ResponseResult::Applied; });
        }
        EXPECT_TRUE(Everything() == before);
        everyRowIsFree();
    }
    {
        SCOPED_TRACE("applied inside a larger transaction");
        ASSERT_TRUE(Database().Transact([&] {
            // Suspended, so that the filing brings no version into force yet and the last block
            // can still show its acceptance. The locks must be gone when the outer transaction is
            // over, not merely the answer.
            EXPECT_EQ(Apply(NextReply(revision, Suspended)), ResponseResult::Applied);
            return true;
        }));
        everyRowIsFree();
    }
    {
        SCOPED_TRACE("applied");
        Decide(revision, Accepted);
        EXPECT_EQ(History("1.5."), QString("%1:6-").arg(revision.revision_id));
        everyRowIsFree();
    }
}

TEST_F(Responses, WhoIsEditingARowIsNeverTakenFromTheAnswer) {
    const FilingKey stamped = Revise("2.", 6);
    const FilingKey editing = Revise("1.1.", 6);
    // Only the name and time of an editor are on the row. Nobody holds a lock on it, so the answer
    // is applied in spite of them.
    Set(ProposedRow::kTable, Of(editing), {{"locked_by", "ALICE"}, {"t_stamp", clock.Now()}});

    // A decision has no field for who is editing a row.
    ASSERT_EQ(Apply(NextReply(stamped, Accepted)), ResponseResult::Applied);
    Decide(editing, Accepted);

    // The filed rows keep this office's own stamps, and the versions accepted start without an editor.
    EXPECT_EQ(Database().First<ProposedRow>(Of(stamped))->locked_by.trimmed(), QString());
    EXPECT_EQ(Database().First<ProposedRow>(Of(editing))->locked_by.trimmed(), "ALICE");
    for (const QString number : {"2.", "1.1."}) {
        SCOPED_TRACE(number.toStdString());
        // Version 0 comes from the baseline, so leaving it out gives the one version that the
        // filing brought in.
        const auto accepted =
            Database().Select<ApprovedRow>(Of(tariff).And("sect_num = ? AND rev_id <> 0", number));
        ASSERT_EQ(accepted.size(), 1U);
        EXPECT_EQ(accepted.front().locked_by.trimmed(), QString());
        EXPECT_TRUE(accepted.front().t_stamp.isNull());
    }
}

TEST_F(Responses, AnAnswerThatAColleagueHasAppliedOrOvertakenIsNotNew) {
    const FilingKey filing = Revise("2.", 6);
    // Both replies are built before either is applied, the suspension a minute earlier than the
    // acceptance.
    const Reply stale = NextReply(filing, Suspended);
    const Reply latest = NextReply(filing, Accepted);
    ASSERT_EQ(Apply(latest, colleague), ResponseResult::Applied);
    const auto before = Everything();

    // The first has the very time that the colleague's answer has stored, and the second an
    // earlier one. An equal time is enough to be turned away.
    EXPECT_EQ(Apply(latest), ResponseResult::NotNew);
    EXPECT_EQ(Apply(stale), ResponseResult::NotNew);

    EXPECT_TRUE(Everything() == before);
    EXPECT_THAT(myStation.Log(), Not(HasText("had to add a record")));
}

TEST_F(Responses, ACancellationOfTheTariffEndsEverySectionOnItsDay) {
    // This version starts after the end of the tariff in month 6, so it ends up with the span 8-6
    // and never stands.
    Decide(Revise("2.", 8), Accepted);
    const FilingKey ending = OpenFiling(kCancellationType);
    Set(FilingRow::kTable, Of(ending), {{"misc_other", TagAdd("CANCEL DATE", DateText(Month(6)), {})}});

    // What was filed decides: a decision has no type of filing.
    ASSERT_EQ(Apply(NextReply(ending, Accepted)), ResponseResult::Applied);
    // A later answer does not bring the tariff back, not even for a section that a filing adds.
    Decide(ending, Rejected);
    // What is accepted after the end is bound by it as well. The version of 1.1. for month 5 lasts
    // until month 6, while those of 1. and 3., dated month 9, do not appear at all.
    Decide(Revise("1.", 9), Accepted);
    Decide(Revise("1.1.", 5), Accepted);
    const FilingKey adding = OpenFiling();
    AddUnder(adding, 0, "3.", 9);
    Decide(adding, Accepted);

    EXPECT_THAT(Numbers(Month(5)), ElementsAre("1.", "1.1.", "2."));
    // Each month up to the end of the year is read, because versions dated 8 or 9 would show only
    // from those months on.
    for (int month = 6; month <= 12; ++month) {
        EXPECT_THAT(BuildTariffData(mine, tariff, Month(month), SectionOrder::TreePath, TitlePage::With),
                    IsEmpty())
            << month;
    }
    EXPECT_EQ(History("2."), "0:1-6 2:8-6");
    EXPECT_EQ(History("1.1."), "0:1-5 5:5-6");
}

TEST_F(Responses, ATitlePageStaysOutsideTheTree) {
    AddTitlePage();
    const FilingKey filing = OpenFiling();
    Propose(filing, kTitlePageNumber, Month(3));
    // The rejection takes the version out and the acceptance after it puts it in again. Both are
    // times at which a path might be worked out anew, so it is checked after each of the four
    // answers.
    for (const StatusCode status : {ConditionallyAccepted, Accepted, Rejected, Accepted}) {
        SCOPED_TRACE(static_cast<int>(status));
        Decide(filing, status);

        EXPECT_THAT(Database().Select<ApprovedRow>(Of(tariff).And("spec_type = ?", kTitlePageType)),
                    Each(testing::Field(&ApprovedRow::tree_str, QString())));
        // The title page must be found first in tree order also after the rejection, when only its
        // older version is left to show in month 3.
        EXPECT_TRUE(BuildTariffData(mine, tariff, Month(3), SectionOrder::TreePath, TitlePage::With)
                        .front()
                        .IsTitlePage());
    }
}

TEST_F(Responses, ABaselineGoesByTheWordsOfTheAnswer) {
    // The cases run one after another on the same tariff and the same filing, so each starts from
    // the statuses that the one before has left.
    const struct {
        const char* text;
        StatusCode filing;
        StatusCode sections;
        StatusCode tariff;
    } cases[] = {
        {"", BaselinePending, BaselineAccepted, BaselineAccepted},
        {"Cond Accepted", ConditionallyAccepted, ConditionallyAccepted, BaselinePending},
        {"rejected", BaselineRejected, Rejected, BaselineRejected},
        {"ACCEPTED", BaselineAccepted, Accepted, BaselineAccepted},
        {"ACCEPTED", Complete, Accepted, BaselineAccepted},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.text);
        // NextReply gives the sections the status of the filing, yet they do not always end with
        // it. In the last case Complete is stored for the filing while the word ACCEPTED makes its
        // sections Accepted and the tariff BaselineAccepted.
        ASSERT_EQ(Apply(NextReply({tariff, 1}, each.filing, each.text)), ResponseResult::Applied);

        EXPECT_EQ(Filing({tariff, 1}).revision_status, each.filing);
        EXPECT_EQ(Version("1.1.").sect_status, each.sections);
        EXPECT_EQ(GetTariffStatus(Database(), tariff), each.tariff);
        // The desktop has the tariff's status in its context as well, and the two must change
        // together.
        EXPECT_EQ(mine.context.nTariffStatus, each.tariff);
    }
}

TEST_F(Responses, AWithdrawalMarksOnlyWhatIsNotYetInForce) {
    const FilingKey original = Revise("1.", 6);
    // In the original filing 2. is already accepted, so the withdrawal comes too late for it,
    // while 1. is still waiting for its answer.
    Set(ProposedRow::kTable, AtRow(Propose(original, "2.").recno), {{"sect_status", Accepted}});
    const FilingKey withdrawal = OpenFiling(kWithdrawalType);
    for (const char* number : {"1.", "2."}) {
        // A row of a withdrawal names the row it withdraws by filing, section and option. Propose
        // is told only the filing and the number, so the link is written here.
        Set(ProposedRow::kTable, AtRow(Propose(withdrawal, number).recno),
            {{"linked_rev", original.revision_id},
             {"linked_sect", Section(number).sect_id},
             {"linked_opt", "A"}});
    }

    // Pending passes without a message, while Suspended brings the single error. Neither may mark
    // a row as done, which the search for a filled fielddone shows.
    Decide(withdrawal, Pending);
    Decide(withdrawal, Suspended);
    EXPECT_THAT(prompter.Titles(), ElementsAre("Withdrawal Processing Error"));
    EXPECT_EQ(prompter.shown.at(0).closesAfter, std::chrono::seconds(2));
    EXPECT_THAT(myStation.Log(), HasText("in withdraw: stat-900, RID-41, TID-1, Filing-3, Sect-1"));
    EXPECT_FALSE(Database().Exists(ProposedRow::kTable, Where("fielddone <> ''")));

    Decide(withdrawal, Accepted);
    const auto status = [](StatusCode code) { return testing::Field(&ProposedRow::sect_status, code); };
    // Accepting the withdrawal changes only the row that was still waiting, the first. It makes no
    // version, so 1. keeps its baseline version without an end.
    EXPECT_THAT(Database().Select<ProposedRow>(Of(original)),
                ElementsAre(status(Withdrawn), status(Accepted)));
    EXPECT_EQ(History("1."), "0:1-");
}

/// Random histories of filings answered in random order: revisions of one day at different priorities,
/// renumberings, pastes, new sections, cancellations and winners taken out again. After each answer the
/// tariff is read day by day, as the contents window reads it, and held against what ZEMB has decided so far
/// and against a model of the dating rules that plays ZEMB's decisions again, apart from the ledger.
TEST_F(Responses, NoOrderOfAnswersBreaksTheRulesOfDating) {
    // Accepted is in the list twice, so three of six draws put a filing into force and the other
    // three take it out.
    constexpr StatusCode kDecisions[] = {Accepted,  Accepted, ConditionallyAccepted,
                                         Suspended, Rejected, Withdrawn};
    // Days are drawn from months 1 to 10, but the checks go on to month 11, where only versions
    // without an end, or with a later one, still show.
    constexpr int kMonths = 10;
    const int histories = IsLongRound() ? 3000 : 300;
    // ZQ_SEED plays a failed history again, first.
    const unsigned firstSeed = qEnvironmentVariableIsSet("ZQ_SEED") ? qEnvironmentVariable("ZQ_SEED").toUInt()
                                                                    : std::random_device()();

    // One history is one transaction, each answer within it still whole or not at all, so that what is
    // measured is the rules rather than the disk.
    const auto play = [&](unsigned seed) {
        // A seed gives the same history only as long as the draws are made in the same order. One
        // more call of upTo, anywhere, shifts all that follow it.
        std::mt19937 random(seed);
        // Gives 0 up to count - 1. A count of 0 would divide by zero, so a list must have an entry
        // before one is drawn from it.
        const auto upTo = [&](size_t count) { return static_cast<int>(random() % count); };

        AddSections({"1.", "1.1.", "2."});
        Baseline(Month(3));
        DatingModel model;
        // Every section by id, and the one above it, as the filings placed them.
        std::map<int, int> parents;
        // The model learns of the baseline in the same way as of later filings: first the place of
        // the section, then its version with day and priority.
        for (const ApprovedRow& row : Database().Select<ApprovedRow>(Of(tariff))) {
            parents.emplace(row.sect_id, row.parent_id);
            model.Place(row.sect_id, row.parent_id);
            model.Accept(row.sect_id, row.rev_id, row.effective_date, row.apply_ord);
        }
        // Finds the version stored last, by id, since a filing may have changed the number. For a
        // section without versions value() would throw, so the sections passed here are taken from
        // present.
        const auto latest = [&](int section) {
            return Database()
                .First<WithText<ApprovedRow>>(Of(tariff).And("sect_id = ?", section).OrderBy("recno DESC"))
                .value();
        };
        // Each version as its filing, the months in which it starts and retires, and its priority.
        const auto history = [&](int section) {
            const auto month = [](QDate day) {
                return day.isNull() ? QString() : QString::number(day.month());
            };
            QStringList versions;
            for (const auto& row :
                 Database().Select<ApprovedRow>(Of(tariff).And("sect_id = ?", section).OrderBy("recno"))) {
                versions << QString("%1:%2-%3@%4")
                                .arg(row.rev_id)
                                .arg(month(row.effective_date), month(row.retired_date))
                                .arg(row.apply_ord);
            }
            return versions.isEmpty() ? QString("none") : versions.join(' ');
        };
        // A section counts as below itself, and each one is below 0, the tariff. The steps are
        // bounded by the number of sections, so the walk ends even where parents form a circle.
        // Asked whether 1.1. is below 1., it compares 1.1. first, goes up to 1. and returns true.
        const auto isBelow = [&](int section, int ancestor) {
            for (int step = 0, above = section; step <= static_cast<int>(parents.size()) && above != 0;
                 ++step) {
                if (above == ancestor) {
                    return true;
                }
                above = parents.contains(above) ? parents.at(above) : 0;
            }
            return ancestor == 0;
        };
        // Counts the section itself, so one at the top has level 1 and one below it level 2. The
        // number of sections bounds this walk as well.
        const auto levelOf = [&](int section) {
            int level = 0;
            for (int above = section; above != 0 && level <= static_cast<int>(parents.size()); ++level) {
                above = parents.contains(above) ? parents.at(above) : 0;
            }
            return level;
        };
        std::vector<FilingKey> filings;
        std::optional<FilingKey> tariffCancellation;
        // The days from which ZEMB has ended a section and all below it, as it has decided so far: section 0
        // is the whole tariff. A section added later below what was ended is ended too.
        std::map<int, QDate> ends;

        // Which filing's version of each section is in force, month by month.
        const auto inForce = [&] {
            // Index 0 stays empty, so that months 1 to 11 can be used as indexes directly.
            std::vector<std::map<int, int>> months(kMonths + 2);
            for (int month = 1; month < static_cast<int>(months.size()); ++month) {
                for (const ApprovedRow& version :
                     BuildTariffData(mine, tariff, Month(month), SectionOrder::TreePath)) {
                    // emplace does not take a second entry for a section, which is how two
                    // versions in force on one day come to light.
                    EXPECT_TRUE(months[month].emplace(version.sect_id, version.rev_id).second)
                        << "two versions in force in month " << month << ": "
                        << qPrintable(history(version.sect_id));
                }
            }
            return months;
        };
        // Sections come in the order of their ids, so comparing two of these texts shows whether a
        // filing, month or priority of some version has changed.
        const auto allHistories = [&] {
            QStringList all;
            for (const int section : std::views::keys(parents)) {
                all << QString("%1 %2").arg(section).arg(history(section));
            }
            return all.join(" | ");
        };

        // A failure ends the history, as the steps after it would mostly report its consequences.
        for (int step = 0; step < 25 && !HasFailure(); ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            // Opening a filing puts nothing into force, so this is still the state just before the
            // answer. The pastes below also use it to choose a day to copy from.
            const auto before = inForce();
            // Half of the filings share two days, so that versions of one day meet often.
            const int month = upTo(2) == 0 ? 1 + upTo(kMonths) : 5 + 3 * upTo(2);
            // A section that a filing adds is in parents once that filing has been answered, but
            // has a version only if it was accepted. Those without one offer nothing to revise,
            // cancel or copy. The baseline sections keep theirs, since filing 1 gets no answer
            // here, so the list is not empty.
            std::vector<int> present;
            for (const int section : std::views::keys(parents)) {
                if (Database().Exists(ApprovedRow::kTable, Of(tariff).And("sect_id = ?", section))) {
                    present.push_back(section);
                }
            }
            // Half of them revise one section, so that its versions pile up.
            const int section = present[upTo(2) == 0 ? 0 : upTo(present.size())];
            // Moves 0 to 3 revise, 4 also renumbers, 5 cancels, 6 cancels the tariff once, 7 to 12
            // answer an earlier filing, 13 and 14 add a section, 15 and 16 paste. The first step
            // has to be a revision, because there is no filing yet to answer again.
            const int move = filings.empty() ? 0 : upTo(17);
            if (move < 6) {
                // Priorities are 0, 500 or 1000, so that equal, higher and lower ones meet on the
                // shared days.
                filings.push_back(move == 5 ? Cancel(latest(section), month)
                                            : Revise(latest(section), month, 500 * upTo(3)));
                if (move == 4) {
                    // Renumbered: the dates go by the section, whatever its number.
                    Set(ProposedRow::kTable, Of(filings.back()),
                        {{"sect_num", QString("%1.").arg(50 + step)}});
                }
            } else if (move >= 13 && move < 15) {
                // A new section at the top or below one that is there, which later filings may revise,
                // cancel or build on.
                const bool top = move == 13;
                filings.push_back(OpenFiling());
                // Numbers of added sections run from 10 to 34 with the step, and those of
                // renumbered ones from 50 to 74, so the two never meet.
                AddUnder(filings.back(), top ? 0 : section, QString("%1.").arg(10 + step), month);
            } else if (move >= 15) {
                // A copy of what stood on a day when the section did, pasted beside or below another; its
                // versions come into force as those of new sections.
                std::vector<int> months;
                // Only a month in which the section was in force can serve as the day of the copy.
                // If there is none, nothing is pasted in this step.
                for (int day = 1; day <= kMonths + 1; ++day) {
                    if (before[day].contains(section)) {
                        months.push_back(day);
                    }
                }
                const int targetSection = present[upTo(present.size())];
                const WithText<ApprovedRow> target = latest(targetSection);
                const bool under = move == 16;
                const bool withChildren = upTo(2) == 0;
                // No refusal, which would ask the user inside the history's transaction.
                int height = 0;
                // Finds how many levels the branch reaches below its own top. Sections that are
                // out of force on the day of the copy are counted too, so the height can be too
                // large, which at worst skips a paste that would have fitted.
                for (const int below : std::views::keys(parents)) {
                    if (withChildren && isBelow(below, section)) {
                        height = std::max(height, levelOf(below) - levelOf(section));
                    }
                }
                const int parent = under ? targetSection : target.parent_id;
                // A paste needs a day to copy from, a target other than the section itself when it
                // goes under it, a parent that has versions, and enough levels. A branch of height
                // 1 under a target at level 6 would reach 6 + 1 + 1 = 8, too deep where the limit
                // is 7.
                if (!months.empty() && !(under && targetSection == section) &&
                    (parent == 0 || std::ranges::find(present, parent) != present.end()) &&
                    levelOf(targetSection) + (under ? 1 : 0) + height <= ZEMBTARIFF::nMaxLevel) {
                    filings.push_back(OpenFiling());
                    const PasteTarget at{target.Section(), target.parent_id, PathLevel(target.tree_str),
                                         filings.back().revision_id, "A"};
                    const SectionCopy copy{
                        {tariff, section}, withChildren, {}, Month(months[upTo(months.size())])};
                    ASSERT_TRUE(
                        PasteSections(mine, copy, at, under ? PastePosition::Under : PastePosition::Beside));
                    Set(ProposedRow::kTable, Of(filings.back()), {{"effective_date", Month(month)}});
                }
            } else if (move == 6 && !tariffCancellation) {
                // Remembered apart from the other filings, because it has no filed sections and
                // its day is in a tag of the filing. For that reason it is also left out when ZEMB
                // gives a filing another day.
                tariffCancellation = OpenFiling(kCancellationType);
                Set(FilingRow::kTable, Of(*tariffCancellation),
                    {{"misc_other", TagAdd("CANCEL DATE", DateText(Month(month)), {})}});
                filings.push_back(*tariffCancellation);
            }
            // A filing just made is answered at once. If a paste was not possible, or the tariff
            // already has its cancellation, the filing made last is answered again instead.
            const FilingKey filing = move < 7 || move >= 13 ? filings.back() : filings[upTo(filings.size())];
            const StatusCode decision = kDecisions[upTo(std::size(kDecisions))];
            Reply reply = NextReply(filing, decision);
            // ZEMB gives the filing another day with its decision. Changed on the filed rows before the
            // answer, a day would count as accepted by the earlier decision.
            if (move >= 11 && move < 13 && filing != tariffCancellation) {
                for (SectionDecision& row : reply.sections) {
                    row.effective_date = Month(month);
                }
            }
            ASSERT_EQ(Apply(reply), ResponseResult::Applied);
            const auto after = inForce();

            // Both kinds of acceptance bring versions into force and let a section's cancellation
            // end it, but the whole tariff is ended only by Accepted.
            const bool accepted = decision == Accepted || decision == ConditionallyAccepted;
            // The earliest of several ends counts, and nothing here removes one: ends in months 8
            // and 5 leave 5, in whichever order they come.
            const auto end = [&](int ended, QDate day) {
                const auto [known, added] = ends.try_emplace(ended, day);
                known->second = std::min(known->second, day);
                model.End(ended, day);
            };
            if (filing == tariffCancellation && decision == Accepted) {
                end(0, ParseDate(TagGet("CANCEL DATE", Filing(filing).misc_other)));
            }
            // Read after the answer, so that the rows carry the day that ZEMB gave with it. Added
            // and pasted sections get their place here for the first time, while emplace leaves a
            // known section under the parent it has.
            for (const ProposedRow& row : Database().Select<ProposedRow>(Of(filing))) {
                parents.emplace(row.sect_id, row.parent_id);
                model.Place(row.sect_id, row.parent_id);
                // A cancellation that is not accepted changes neither ends nor the model, even
                // when an earlier answer had accepted it, because an end once decided is not
                // lifted.
                if (row.IsCancellation()) {
                    if (accepted) {
                        end(row.sect_id, row.effective_date);
                    }
                } else if (accepted) {
                    model.Accept(row.sect_id, filing.revision_id, row.effective_date, row.apply_ord);
                } else {
                    model.TakeOut(row.sect_id, filing.revision_id);
                }
            }

            // 1. What ZEMB has cancelled stays out of force from the day of the cancellation.
            // Also as the versions are stored, for whoever reads them without leaving out what stands below a
            // section out of force.
            for (int day = 1; day <= kMonths + 1; ++day) {
                for (const ApprovedRow& version :
                     Database().Select<ApprovedRow>(Of(tariff).And(InForceOn(Month(day))))) {
                    // An end reaches the section itself and all below it, and its day is already
                    // out of force: with an end in month 8, a version may still stand in month 7
                    // but not in month 8.
                    for (const auto& [ended, on] : ends) {
                        EXPECT_TRUE(!isBelow(version.sect_id, ended) || Month(day) < on)
                            << version.sect_id << " is in force in month " << day << " after the end on "
                            << qPrintable(on.toString()) << " of " << ended << ": "
                            << qPrintable(history(version.sect_id));
                    }
                }
            }

            // 2. Taking a filing out changes only the days on which its own versions were in force: there, a
            // section gives way to the version that would stand had the filing's never been accepted, or
            // goes, and so does all below it.
            if (decision == Rejected || decision == Withdrawn || decision == Suspended) {
                for (int day = 1; day < static_cast<int>(after.size()); ++day) {
                    for (const auto& [section, revision] : after[day]) {
                        EXPECT_NE(revision, filing.revision_id)
                            << section << " is still of the filing in month " << day;
                    }
                    for (const int section : std::views::keys(parents)) {
                        // -1 stands for a section that is not in force, so appearing and
                        // disappearing are compared like a change of filing.
                        const int was = before[day].contains(section) ? before[day].at(section) : -1;
                        const int is = after[day].contains(section) ? after[day].at(section) : -1;
                        // Becomes true when a section higher up stood by a version of this filing
                        // and is now gone. Only then may a section that stood by another filing
                        // disappear.
                        bool above = false;
                        for (const auto& [parent, revision] : before[day]) {
                            above = above || (parent != section && isBelow(section, parent) &&
                                              revision == filing.revision_id && !after[day].contains(parent));
                        }
                        // Three outcomes pass: the section was of this filing and may go or be
                        // replaced, it is as it was, or it went together with one above it. A
                        // section that appears where none stood fails.
                        EXPECT_TRUE(was == filing.revision_id || is == was || (is == -1 && above))
                            << section << " in month " << day << " was of filing " << was << " and is of "
                            << is << ": " << qPrintable(history(section));
                    }
                }
            }

            // 3. The version in force on each day is the model's.
            for (int day = 1; day < static_cast<int>(after.size()); ++day) {
                // The model has been given the same decisions in the same order, so for each
                // section in force the two must name the same filing, and neither may have a
                // section that the other lacks.
                ASSERT_EQ(after[day], model.InForce(Month(day)))
                    << "in month " << day << " after filing " << filing.revision_id << " was "
                    << static_cast<int>(decision) << ": " << qPrintable(allHistories());
            }

            // No section stands without the section above it, whatever was taken out or came first.
            for (int day = 1; day < static_cast<int>(after.size()); ++day) {
                for (const auto& [section, revision] : after[day]) {
                    // Sections in force are known to parents by now, from the baseline or from the
                    // rows of their filing above, so at() finds them. Parent 0 is the top and
                    // needs no version.
                    const int parent = parents.at(section);
                    EXPECT_TRUE(parent == 0 || after[day].contains(parent))
                        << section << " is in force in month " << day << " without " << parent << ": "
                        << qPrintable(history(parent));
                }
            }

            // 4. An answer applied again, or given again under a later time, changes nothing.
            const auto applied = Everything(Of(tariff));
            // The reply bears the time that was just stored, so it must be turned away without a
            // change to any of the four tables.
            ASSERT_EQ(Apply(reply), ResponseResult::NotNew);
            ASSERT_TRUE(Everything(Of(tariff)) == applied);
            // The second answer has a later time and is applied, so the filing's own row may
            // change and whole tables cannot be compared. The versions and the tariff's
            // misc_other, where the ends are kept, have to stay the same.
            const QString histories = allHistories();
            const QString kept = Database().First<TariffRow>(Of(tariff))->misc_other;
            Decide(filing, decision);
            ASSERT_EQ(allHistories(), histories);
            ASSERT_EQ(Database().First<TariffRow>(Of(tariff))->misc_other, kept);
        }
    };
    // A failed ASSERT leaves only the function it stands in, so the loop asks HasFailure in order
    // to stop at the first bad seed.
    for (int history = 0; history < histories && !HasFailure(); ++history) {
        const unsigned seed = firstSeed + history;
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // A tariff of its own keeps the filing numbers, versions and ends of one history apart
        // from those of the others.
        tariff = AddTariff(QString::number(history));
        ASSERT_TRUE(Database().Transact([&] { play(seed); }));
    }
    std::cout << histories << " histories from seed " << firstSeed << "\n";
}

}  // namespace zq
