/*
 * Lets several child processes change one database at the same time and checks that nothing is
 * lost. Each process picks random actions and gives each a mark of its own, such as user3-17,
 * which goes into the database with the change and into the diary once the change has succeeded.
 * When all have ended, the parent compares the marks in the tables with the diary and looks for
 * ids given twice.
 */
#include <list>
#include <random>

#include "filing/definition.h"
#include "filing/proposals.h"
#include "platform/os/files.h"
#include "search/search_run.h"
#include "support/child_process.h"
#include "support/search_tags.h"
#include "support/shared_tariff.h"
#include "tariff/section_edit.h"

namespace zq {
namespace {

// Marks() looks for a single digit after "user", so more than ten colleagues would need another
// pattern there.
constexpr int kColleagues = 8;
constexpr int kSections = 12;

/// Eight processes at work in one folder. Each writes what it was told had succeeded into a common diary.
class Colleagues : public SharedTariff {
protected:
    Colleagues() {
        AddSection("1.");
        Baseline();
        common = OpenFiling();
        tariff = AddTariff("Draft");
        for (int number = 1; number <= kSections; ++number) {
            drafts.push_back(AddSection(QString("%1.").arg(number), {}, "Signed:").recno);
        }
    }

    void Work(int number, int actions) {
        SystemClock realClock;
        const QString user = QString("user%1").arg(number);
        Workstation station(folder.Make(user), user, containerPath, realClock);
        // Each process gets its own repeatable sequence. The seed starts at 1 because this
        // generator treats 0 as 1, which would make the first two users act alike.
        std::minstd_rand random(number + 1);
        for (int action = 0; action < actions; ++action) {
            const QString mark = QString("%1-%2").arg(user).arg(action);
            const auto dice = random() % 10;
            const bool done = dice < 4   ? Sign(station.desktop, drafts[random() % kSections], mark)
                              : dice < 6 ? File(station.desktop, mark)
                              : dice < 8 ? ProposeSection(station.desktop, mark)
                                         : Search(station.desktop);
            // A mark is written after its change was reported as stored, so a refused action
            // promises nothing. Searches (8 and 9) store nothing and stay out of the diary.
            if (done && dice < 8) {
                AppendToFile(diary, mark.toUtf8() + ' ');
            }
        }
        EXPECT_THAT(station.prompter.Titles(), Not(Contains("Section Not Saved")));
    }

    /// Every mark that the database holds.
    QStringList Marks() {
        QStringList marks;
        // Signing, filing and proposing leave their marks in a different column each. One text can
        // hold several: "Signed: user3-0 user5-2" yields two marks, and its first word is filtered
        // out. UNION ALL keeps duplicates, so a mark stored twice shows up as a difference.
        for (const auto& row : Database().Query("SELECT sect_plain FROM ZQ_APPROVED UNION ALL "
                                                "SELECT revision_title FROM ZQ_REVISIONS UNION ALL "
                                                "SELECT sect_author FROM ZQ_UNDER_REVISION")) {
            marks << row[0].ToText().split(' ').filter(QRegularExpression(R"(^user\d-)"));
        }
        marks.sort();
        return marks;
    }

    const QString diary = folder.Path("diary");

private:
    static bool Sign(Desktop& desktop, RecNo section, const QString& mark) {
        SectionEdit edit(desktop, ApprovedRow::kTable, section, EditorMode::Edit);
        EXPECT_TRUE(edit.Begin());
        // The mark is added to the text as it stands after Begin(). A save built on an older text
        // would drop a colleague's mark, which Marks() would then miss.
        const QString text = edit.Version().sect_plain + ' ' + mark;
        const bool saved = edit.Save(edit.Fields(), SectionText{Rtf(text), text});
        edit.End();
        return saved;
    }

    bool File(Desktop& desktop, const QString& mark) const {
        FilingRow definition{.revision_title = mark, .submission_type = kNormalType};
        definition.SetTariff(common.tariff);
        return CreateFiling(desktop, definition).has_value();
    }

    bool ProposeSection(Desktop& desktop, const QString& mark) const {
        const auto row = RevSectAdd(desktop, NewSection::Section, common, "A", {});
        Container& database = desktop.Database();
        // The section is added first and gets its mark in a second step. If that step fails, the
        // result is false and the diary does not mention the row.
        return row && database.Transact([&] {
            database.Update(ProposedRow::kTable, AtRow(*row), {{"sect_author", mark}});
        });
    }

    bool Search(Desktop& desktop) const {
        VPSRCHRSLT results = VPSRCHRSLT::Open(desktop.app).value();
        const SearchOptions options(SearchTags("ogSetGen=2|ogWhereSearch=2|chkSectText|txtSrchText=signed"));
        EXPECT_TRUE(DoSearch(desktop, tariff, options, results, [](const QString&) {}));
        // Every draft starts with "Signed:" and signing only appends, so the count stays the same
        // whatever the others do meanwhile.
        EXPECT_THAT(results.Listed(), SizeIs(kSections));
        return true;
    }

    FilingKey common;
    std::vector<RecNo> drafts;
};

TEST_F(Colleagues, LoseNoUpdateAndGetNoIdTwice) {
    const int actionsEach = IsLongRound() ? 1250 : 25;
    mine.CloseDatabase();
    colleague.CloseDatabase();

    // A list builds each process in place and never moves it as it grows.
    std::list<ChildProcess> desktops;
    for (int number = 0; number < kColleagues; ++number) {
        desktops.emplace_back([&] { Work(number, actionsEach); });
    }
    for (ChildProcess& desktop : desktops) {
        EXPECT_TRUE(desktop.Succeeded());
    }

    mine.OpenDatabase(containerPath);
    EXPECT_TRUE(Database().IsSound());
    QStringList promised = QString(ReadFile(diary)).split(' ', Qt::SkipEmptyParts);
    promised.sort();
    EXPECT_EQ(Marks(), promised);
    // In a short round that is more than 50 of 200 actions, of which about 160 try to change
    // something.
    EXPECT_GT(promised.size(), kColleagues * actionsEach / 4) << "Refusing everything is no way to be safe.";
    for (const char* idsGivenTwice :
         {"SELECT 1 FROM ZQ_REVISIONS GROUP BY tariff_id, revision_id HAVING count(*) > 1",
          "SELECT 1 FROM ZQ_UNDER_REVISION GROUP BY tariff_id, sect_id HAVING count(*) > 1",
          "SELECT 1 FROM ZQ_REVISION_ATTACH GROUP BY tariff_id, file_id HAVING count(*) > 1"}) {
        EXPECT_THAT(Database().Query(idsGivenTwice), IsEmpty()) << idsGivenTwice;
    }
    std::cout << promised.size() << " changes were stored.\n";
}

}  // namespace
}  // namespace zq
