/*
 * Checks CompareTexts by flattening its result into short strings that can be matched whole. The
 * helper turns each ComparedLine into one string holding both line numbers and the marked runs, so
 * one matcher checks numbering, pairing, run order and kind of change together. The tests go from
 * texts that count as equal, through word marks and numbering, to how the lines inside a changed
 * stretch find their partners.
 */
#include "platform/richtext/text_comparison.h"

#include "support/testing.h"

namespace zq {
namespace {

/// One text a line: "base/new: words", with [+added], [~changed], [=replaced] and [-removed] words.
QStringList Compared(const QString& base, const QString& revised) {
    QStringList lines;
    for (const ComparedLine& line : CompareTexts(base, revised)) {
        // A number of 0 means the line has no counterpart on that side: "4/0" is only in the base,
        // "0/1" only in the new text.
        QString text = QString("%1/%2:").arg(line.baseNumber).arg(line.newNumber);
        for (const auto& [change, words] : line.runs) {
            // The enumerator's value indexes this string, so its characters must stay in the order
            // of Change, with None at 0. Reordering the enum would swap the marks without a
            // compile error.
            const QChar sign(" +~=-"[static_cast<int>(change)]);
            text += change == Change::None ? " " + words : QString(" [%1%2]").arg(sign, words);
        }
        lines << text;
    }
    return lines;
}

TEST(TextComparison, WhiteSpaceAndBlankLinesDoNotCountButCaseDoes) {
    // "a b" equals "ab", so blanks are dropped, not merely collapsed. Texts without a difference
    // yield no lines at all, not a list of unchanged ones.
    EXPECT_THAT(Compared("a b\r\n\r\nc\td", "ab\n c  d\n\n"), IsEmpty());
    EXPECT_THAT(Compared("Rate", "rate"), ElementsAre("1/1: [~rate] [=Rate]"));
}

TEST(TextComparison, MarksWordsAndKeepsTheTrueLineNumbers) {
    // The blank second line of the base is not reported but still counted, hence 3/2 for the "pay"
    // line. Once something differs, unchanged lines are listed too.
    EXPECT_THAT(Compared("Rates\n\npay 5 cents a day\nobsolete\nEnd", "Rates\npay 7 cents day promptly\nEnd"),
                ElementsAre("1/1: Rates", "3/2: pay [~7] [=5] cents [-a] day [+promptly]", "4/0: [-obsolete]",
                            "5/3: End"));
    EXPECT_THAT(Compared("", "all new"), ElementsAre("0/1: [+all new]"));
}

TEST(TextComparison, WithinAChangeLinesArePairedByLikenessNotByPlace) {
    // Lines with no word in common are paired in order, as in "rewritten throughout". One shared
    // word is not enough when a better partner exists: in the last case "the end" shares only
    // "the", while the line after it shares seven of its eight words.
    const struct {
        const char* name;
        const char* base;
        const char* revised;
        std::vector<const char*> compared;
    } changes[] = {
        {"inserted ahead of a reworded one",
         "bills are due monthly",
         "a fresh clause\nbills are due weekly",
         {"0/1: [+a fresh clause]", "1/2: bills are due [~weekly] [=monthly]"}},
        {"deleted ahead of a reworded one",
         "an old clause\nbills are due monthly\nEnd",
         "bills are due weekly\nEnd",
         {"1/0: [-an old clause]", "2/1: bills are due [~weekly] [=monthly]", "3/2: End"}},
        {"deleted behind a reworded one",
         "Rates\nbills are due monthly\nan old clause",
         "Rates\nbills are due weekly",
         {"1/1: Rates", "2/2: bills are due [~weekly] [=monthly]", "3/0: [-an old clause]"}},
        {"two deleted between reworded ones",
         "gas is measured in therms\nthe first gone\nthe second gone\nbills are due monthly",
         "gas is measured in dekatherms\nbills are due weekly",
         {"1/1: gas is measured in [~dekatherms] [=therms]", "2/0: [-the first gone]",
          "3/0: [-the second gone]", "4/2: bills are due [~weekly] [=monthly]"}},
        {"deleted ahead of a reworded one, with as many added behind",
         "an old clause\nbills are due monthly",
         "bills are due weekly\na new clause",
         {"1/0: [-an old clause]", "2/1: bills are due [~weekly] [=monthly]", "0/2: [+a new clause]"}},
        {"rewritten throughout",
         "one two\nthree four",
         "five six\nseven",
         {"1/1: [~five six] [=one two]", "2/2: [~seven] [=three four]"}},
        {"a short deleted one that shares a word",
         "the end\nthe bills of the shipper are due monthly",
         "the bills of the shipper are due weekly",
         {"1/0: [-the end]", "2/1: the bills of the shipper are due [~weekly] [=monthly]"}},
    };
    for (const auto& [name, base, revised, compared] : changes) {
        SCOPED_TRACE(name);
        EXPECT_THAT(Compared(base, revised), testing::ElementsAreArray(compared));
    }
}

}  // namespace
}  // namespace zq
