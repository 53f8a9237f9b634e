#include "filing/response.h"

#include <random>

#include "filing/proposals.h"
#include "support/shared_tariff.h"
#include "tariff/in_force.h"
#include "tariff/tariffs.h"
#include "tariff/tree_paths.h"

namespace zq {

using enum StatusCode;

/// A tariff in force from 1 January 2026, and ZEMB's answers handed straight to the rules.
class Responses : public SharedTariff {
protected:
    Responses() {
        AddSections({"1.", "1.1.", "2."});
        Baseline();
    }

    static QDate Month(int month) { return month == 0 ? QDate() : QDate(2025, 12, 1).addMonths(month); }

    FilingKey Revise(const QString& number, int month, int priority = 500) {
        const ProposedRow row = Propose(OpenFiling(), number, Month(month));
        Set(ProposedRow::kTable, AtRow(row.recno), {{"apply_ord", priority}});
        return row.Filing();
    }

    FilingKey Cancel(const QString& number, int month) {
        const FilingKey filing = OpenFiling();
        const RecNo row = RevSectCancel(mine, filing, "A", Version(number)).value();
        Set(ProposedRow::kTable, AtRow(row), {{"effective_date", Month(month)}});
        return filing;
    }

    ProposedRow AddUnder(FilingKey filing, int parent, const QString& number, int month) {
        const RecNo row = RevSectAdd(mine, NewSection::Subsection, filing, "A", {.sect_id = parent}).value();
        Set(ProposedRow::kTable, AtRow(row), {{"sect_num", number}, {"effective_date", Month(month)}});
        return *Database().First<ProposedRow>(AtRow(row));
    }

    /// ZEMB's next answer, which gives the filing and all its sections one status.
    struct Reply {
        FilingRow filing;
        std::vector<Record> sections;
    };
    Reply NextReply(FilingKey filing, StatusCode status, const QString& text = {}) {
        clock.Wait(std::chrono::minutes(1));
        Reply reply{Filing(filing)};
        reply.filing.revision_status = status;
        reply.filing.ZEMB_response = text;
        reply.filing.ZEMB_response_date = clock.Now();
        for (ProposedRow row : Database().Select<ProposedRow>(Of(filing))) {
            row.sect_status = status;
            row.fielddone = clock.Now().addDays(1);  // ZEMB's own, which must not count as ours
            reply.sections.push_back(ToRecord(row));
        }
        return reply;
    }
    bool Apply(const Reply& reply) { return RevisionProcessChange(mine, reply.filing, reply.sections); }
    void Decide(FilingKey filing, StatusCode status) { EXPECT_TRUE(Apply(NextReply(filing, status))); }

    /// Each version as its filing and the months in which it starts and retires: "0:1-3 2:3-".
    QString History(const QString& number) {
        const auto month = [](QDate day) { return day.isNull() ? QString() : QString::number(day.month()); };
        QStringList versions;
        for (const auto& row : Database().Select<ApprovedRow>(Of(Section(number)).OrderBy("rev_id"))) {
            versions << QString("%1:%2-%3")
                            .arg(row.rev_id)
                            .arg(month(row.effective_date), month(row.retired_date));
        }
        return versions.join(' ');
    }

    std::vector<Record> Everything() {
        std::vector<Record> rows;
        for (const char* table : {ApprovedRow::kTable, ProposedRow::kTable, FilingRow::kTable}) {
            Database().ForEachRecord(table, {}, [&](const Record& row) { rows.push_back(row); });
        }
        return rows;
    }
};

TEST_F(Responses, VersionsAreDatedAsZembDatesThem) {
    Decide(Revise("2.", 3), Accepted);
    EXPECT_EQ(History("2."), "0:1-3 2:3-");

    const FilingKey between = Revise("2.", 2);
    Decide(between, Accepted);
    EXPECT_EQ(History("2."), "0:1-2 2:3- 3:2-3");

    Decide(Revise("2.", 3, 600), Accepted);
    EXPECT_EQ(History("2."), "0:1-2 2:3- 3:2-3 4:3-3");

    Decide(between, Rejected);
    EXPECT_EQ(History("2."), "0:1-3 2:3- 4:3-3");
}

TEST_F(Responses, EveryOrderOfDecisionsLeavesTheRightHistory) {
    struct Step {
        int filing;  ///< Counted from 2; made at its first step.
        StatusCode status;
        int month = 0;  ///< Of a new filing, or as ZEMB changes it. Negative for a cancellation.
        int priority = 500;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        const char* history;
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
    };
    for (const auto& [name, steps, history] : cases) {
        SCOPED_TRACE(name);
        tariff = AddTariff(name);
        AddSection("1.");
        Baseline(Month(4));
        Set(ApprovedRow::kTable, Of(tariff), {{"apply_ord", 500}});
        for (const Step& step : steps) {
            const FilingKey filing{tariff, step.filing};
            if (!Database().Exists(FilingRow::kTable, Of(filing))) {
                step.month < 0 ? Cancel("1.", -step.month) : Revise("1.", step.month, step.priority);
            } else if (step.month != 0) {
                Set(ProposedRow::kTable, Of(filing), {{"effective_date", Month(step.month)}});
            }
            Decide(filing, step.status);
        }
        EXPECT_EQ(History("1."), history) << name;
    }
}

TEST_F(Responses, AnUndatedVersionDoesNotStandBesideAnother) {
    Set(ApprovedRow::kTable, Of(tariff), {{"effective_date", Value()}});

    Decide(Revise("2.", 0), Accepted);

    EXPECT_THAT(Numbers(), ElementsAre("1.", "1.1.", "2."));
    EXPECT_EQ(SectGetEffRec(Database(), Section("2."), clock.Today())->rev_id, 2);
}

TEST_F(Responses, ACancellationEndsTheWholeBranch) {
    Decide(Cancel("1.", 6), Accepted);

    EXPECT_THAT(Numbers(Month(6).addDays(-1)), ElementsAre("1.", "1.1.", "2."));
    EXPECT_THAT(Numbers(Month(6)), ElementsAre("2."));
}

TEST_F(Responses, AnAddedSectionGoesWithAllThatWasBuiltOnIt) {
    const FilingKey filing = OpenFiling();
    const int parent = Section("2.").sect_id;
    const ProposedRow child = AddUnder(filing, 0, "2.1.1.", 2);
    const ProposedRow added = AddUnder(filing, parent, "2.1.", 2);
    Set(ProposedRow::kTable, AtRow(child.recno), {{"parent_id", added.sect_id}});
    Decide(filing, ConditionallyAccepted);
    EXPECT_EQ(Version("2.1.1.").tree_str,
              PathStep(0) + PathStep(parent) + PathStep(added.sect_id) + PathStep(child.sect_id));

    for (const int linkedTo : {filing.revision_id, 0}) {
        const FilingKey copy = Revise("2.1.", 3);
        Set(ProposedRow::kTable, Of(copy), {{"linked_rev", linkedTo}, {"misc_other", added.misc_other}});
        Decide(copy, ConditionallyAccepted);
        Decide(copy, Rejected);
        EXPECT_EQ(History("2.1."), "2:2-") << "a copy of the row takes out only its own version";
    }

    Decide(Revise("2.1.1.", 3), Accepted);
    Decide(filing, Rejected);
    EXPECT_EQ(Database().Count(ApprovedRow::kTable), 3);
}

TEST_F(Responses, ALockedRowOrAMissingDateLeavesEverythingAsItWas) {
    const FilingKey revision = Revise("2.", 6);
    Propose(revision, "1.1.", Month(6));
    const FilingKey undated = Cancel("1.", 0);
    const FilingKey ending = OpenFiling(kCancellationType);
    const auto before = Everything();

    for (const ApprovedRow& version : {Version("1.1."), Version("2.")}) {
        const Lock editing = ColleagueLocks(version);
        EXPECT_FALSE(Apply(NextReply(revision, Accepted)));
    }
    EXPECT_FALSE(Apply(NextReply(undated, Accepted)));
    EXPECT_FALSE(Apply(NextReply(ending, Accepted)));

    EXPECT_TRUE(Everything() == before);
    EXPECT_THAT(myStation.Log(), Not(HasText("had to add a record")));
}

TEST_F(Responses, AnAnswerThatWasOvertakenChangesNothing) {
    const FilingKey filing = Revise("2.", 6);
    const Reply stale = NextReply(filing, Suspended);
    Decide(filing, Accepted);
    const auto before = Everything();

    EXPECT_TRUE(Apply(stale));

    EXPECT_TRUE(Everything() == before);
}

TEST_F(Responses, ABaselineGoesByTheWordsOfTheAnswer) {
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
        ASSERT_TRUE(Apply(NextReply({tariff, 1}, each.filing, each.text)));

        EXPECT_EQ(Filing({tariff, 1}).revision_status, each.filing);
        EXPECT_EQ(Version("1.1.").sect_status, each.sections);
        EXPECT_EQ(GetTariffStatus(Database(), tariff), each.tariff);
        EXPECT_EQ(mine.context.nTariffStatus, each.tariff);
    }
}

TEST_F(Responses, AWithdrawalMarksOnlyWhatIsNotYetInForce) {
    const FilingKey original = Revise("1.", 6);
    Set(ProposedRow::kTable, AtRow(Propose(original, "2.").recno), {{"sect_status", Accepted}});
    const FilingKey withdrawal = OpenFiling(kWithdrawalType);
    for (const char* number : {"1.", "2."}) {
        Set(ProposedRow::kTable, AtRow(Propose(withdrawal, number).recno),
            {{"linked_rev", original.revision_id},
             {"linked_sect", Section(number).sect_id},
             {"linked_opt", "A"}});
    }

    Decide(withdrawal, Pending);
    Decide(withdrawal, Suspended);
    EXPECT_THAT(prompter.Titles(), ElementsAre("Withdrawal Processing Error"));
    EXPECT_EQ(prompter.shown.at(0).closesAfter, std::chrono::seconds(2));
    EXPECT_THAT(myStation.Log(), HasText("in withdraw: stat-900, RID-41, TID-1, Filing-3, Sect-1"));
    EXPECT_FALSE(Database().Exists(ProposedRow::kTable, Where("fielddone <> ''")));

    Decide(withdrawal, Accepted);
    const auto status = [](StatusCode code) { return testing::Field(&ProposedRow::sect_status, code); };
    EXPECT_THAT(Database().Select<ProposedRow>(Of(original)),
                ElementsAre(status(Withdrawn), status(Accepted)));
    EXPECT_EQ(History("1."), "0:1-");
}

TEST_F(Responses, NoHistoryPutsTwoVersionsInForceAndNoAnswerCountsTwice) {
    constexpr StatusCode kDecisions[] = {Accepted, Accepted, ConditionallyAccepted, Suspended, Rejected};
    constexpr int kMonths = 8;
    std::mt19937 random(2026);
    const auto upTo = [&](size_t count) { return static_cast<int>(random() % count); };

    for (int round = 0; round < 8; ++round) {
        tariff = AddTariff(QString::number(round));
        const QStringList numbers{"1.", "1.1."};
        AddSections(numbers);
        Baseline(Month(3));
        std::vector<FilingKey> filings;
        for (int step = 0; step < 25; ++step) {
            const int month = 1 + upTo(kMonths);
            const QString number = numbers[upTo(numbers.size())];
            const int move = filings.empty() ? 0 : upTo(12);
            if (move < 6) {
                filings.push_back(move == 5 ? Cancel(number, month) : Revise(number, month, 500 * upTo(3)));
            }
            const FilingKey filing = move < 6 ? filings.back() : filings[upTo(filings.size())];
            if (move >= 10) {
                Set(ProposedRow::kTable, Of(filing), {{"effective_date", Month(month)}});
            }
            const Reply reply = NextReply(filing, kDecisions[upTo(std::size(kDecisions))]);
            ASSERT_TRUE(Apply(reply));

            for (int day = 1; day <= kMonths; ++day) {
                std::set<int> inForce;
                for (const ApprovedRow& version :
                     BuildTariffData(mine, tariff, Month(day), SectionOrder::Number, TitlePage::Without)) {
                    ASSERT_TRUE(inForce.insert(version.sect_id).second)
                        << "round " << round << ", step " << step << ": "
                        << qPrintable(History(version.sect_num));
                }
            }
            const auto applied = Everything();
            ASSERT_TRUE(Apply(reply));
            ASSERT_TRUE(Everything() == applied);

            // ZEMB may also repeat a decision under a later time, which makes every row due again.
            const QString history = History("1.") + History("1.1.");
            Decide(filing, reply.filing.revision_status);
            ASSERT_EQ(History("1.") + History("1.1."), history);
        }
    }
}

}  // namespace zq
