/*
 * Checks how the days of one section's versions are shared out when a version joins the others
 * through FitIn and when one leaves them through CloseGap. The tables hold versions as short
 * strings: Parse turns them into rows, the function under test changes the list in place, and
 * Written turns the list back into a string to compare. The order of versions in a string matters,
 * since a removal is decided partly by who was accepted first.
 */
#include "filing/dating.h"

namespace zq {
namespace {

/// Versions written as "rev:from-to@priority", months of 2026, the priority 500 unless given:
/// "0:4-6 2:6-" is a baseline from April retired in June and a version of filing 2 from June, open.
Versions Parse(const QString& text) {
    Versions versions;
    for (const QString& each : text.split(' ', Qt::SkipEmptyParts)) {
        // An empty number gives a null date, so "2:6-" is a version with no retired date.
        const auto month = [](const QString& number) {
            return number.isEmpty() ? QDate() : QDate(2026, number.toInt(), 1);
        };
        // For "3:6-6@900" the part after the colon is "6-6@900"; cutting it at the @ leaves "6-6",
        // whose halves are the start and the end.
        const QString days = each.section(':', 1).section('@', 0, 0);
        DatedVersion version;
        version.sect_id = 7;
        version.rev_id = each.section(':', 0, 0).toInt();
        version.effective_date = month(days.section('-', 0, 0));
        version.retired_date = month(days.section('-', 1));
        version.apply_ord = each.contains('@') ? each.section('@', 1).toInt() : 500;
        // Counting starts at 1 in each string, so a newcomer or a removed version parsed on its
        // own also gets 1.
        version.recno = static_cast<RecNo>(versions.size()) + 1;
        versions.push_back(version);
    }
    return versions;
}

QString Written(const Versions& versions) {
    QStringList written;
    for (const DatedVersion& version : versions) {
        const auto month = [](QDate day) { return day.isNull() ? QString() : QString::number(day.month()); };
        written << QString("%1:%2-%3")
                       .arg(version.rev_id)
                       .arg(month(version.effective_date), month(version.retired_date));
        // The default priority is left out as in the input, so that "2:4-" comes back unchanged
        // and "2:4-@499" keeps its suffix.
        if (version.apply_ord != 500) {
            written.back() += QString("@%1").arg(version.apply_ord);
        }
    }
    return written.join(' ');
}

TEST(Dating, ANewcomerTakesItsDaysFromTheVersionThatCoversItsFirstDay) {
    // An end equal to the start, as in "0:4-4", leaves a version without a day. Where no version
    // covers the first day, the newcomer's end is the earliest start: with "0:4-" first, "3:2-"
    // gets February and March, while "2:8-" becomes "2:8-4", which ends before it begins.
    const struct {
        const char* name;
        const char* others;
        const char* newcomer;
        const char* after;  ///< The others, then the newcomer.
    } cases[] = {
        {"the first version keeps its own end", "", "2:6-9", "2:6-9"},
        {"it supersedes the open version", "0:4-", "2:6-", "0:4-6 2:6-"},
        {"it takes over the end of the one it supersedes", "0:4-9", "2:6-", "0:4-6 2:6-9"},
        {"a tie of the day goes to the newcomer", "0:4-", "2:4-", "0:4-4 2:4-"},
        {"a lower priority loses the day", "0:4-", "2:4-@499", "0:4- 2:4-4@499"},
        {"a higher priority wins the day", "0:4-@600", "2:4-@700", "0:4-4@600 2:4-@700"},
        {"dated before every version it runs up to the first", "0:4- 2:6-", "3:2-", "0:4- 2:6- 3:2-4"},
        {"dated after every version has retired it never stands", "0:4-6", "2:8-", "0:4-6 2:8-4"},
        {"on the day a version retires it loses whatever its priority", "0:4-6 2:6-", "3:6-@900",
         "0:4-6 2:6- 3:6-6@900"},
        {"a version that lost its day covers nothing after it", "0:4-6 2:6- 3:6-6", "4:8-",
         "0:4-6 2:6-8 3:6-6 4:8-"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Versions others = Parse(each.others);
        DatedVersion newcomer = Parse(each.newcomer).front();
        // FitIn sets the newcomer's end and shortens the version it supersedes, so the newcomer
        // joins the list only afterwards.
        FitIn(newcomer, others);
        others.push_back(newcomer);
        EXPECT_EQ(Written(others), each.after);
    }
}

TEST(Dating, TheDaysOfARemovedVersionGoToTheOneThatWouldHoldThemHadItNeverBeenAccepted) {
    // With an earlier version to fall back on, acceptance order decides among the losers of the
    // day: when "2:6-" goes, 3 at priority 400 takes June before 4 at 600. Without one, priority
    // decides: when "2:4-" goes, 3 at 600 wins over 0 at 500, which was accepted before it.
    const struct {
        const char* name;
        const char* removed;
        const char* others;  ///< In the order in which they were accepted.
        const char* after;
    } cases[] = {
        {"a version that had no days gives none", "3:6-6", "0:4-6 2:6-", "0:4-6 2:6-"},
        {"the superseded version is open again", "2:6-", "0:4-6", "0:4-"},
        {"the superseded version takes the removed one's end", "2:6-9", "0:4-6 3:9-", "0:4-9 3:9-"},
        {"a version that superseded none leaves its days to none", "2:2-4", "0:4-", "0:4-"},
        {"one that lost the day to a higher priority stays out", "3:2-3", "0:1-2 2:3- 4:3-3@600",
         "0:1-3 2:3- 4:3-3@600"},
        {"the version that lost the day to it takes it, not the superseded", "4:8-",
         "0:4-5 2:5-8@400 3:5-5@600 5:8-8", "0:4-5 2:5-8@400 3:5-5@600 5:8-"},
        {"of the losers of the day the first accepted takes it, whatever its priority", "2:6-",
         "0:4-6 3:6-6@400 4:6-6@600", "0:4-6 3:6-@400 4:6-6@600"},
        {"with no earlier version the loser of a tie is open again", "2:4-", "0:4-4", "0:4-"},
        {"a version dated before all and accepted after the losers of the day does not take it", "2:3-",
         "0:3-3@0 9:3-3@0 11:2-3@1000", "0:3-3@0 9:3-@0 11:2-3@1000"},
        {"with no earlier version the losers of the day meet again by priority", "2:4-",
         "0:4-4 3:4-4@600 4:4-4@400", "0:4-4 3:4-@600 4:4-4@400"},
        {"an end that a cancellation set is handed on", "2:6-9", "0:4-6", "0:4-9"},
        {"of the losers of the day the first accepted takes it, also after a later version took the day before",
         "4:8-9@1000", "0:3-4@0 5:8-8 9:8-8 12:4-8", "0:3-4@0 5:8-9 9:8-8 12:4-8"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Versions others = Parse(each.others);
        // The removed version is passed separately and is not among the others, so the result
        // lists just the versions that remain.
        CloseGap(Parse(each.removed).front(), others);
        EXPECT_EQ(Written(others), each.after);
    }
}

}  // namespace
}  // namespace zq
