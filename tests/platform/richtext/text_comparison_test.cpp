#include "platform/richtext/text_comparison.h"

#include "support/testing.h"

namespace zq {
namespace {

/// One text a line: "base/new: words", with [+added], [~changed], [=replaced] and [-removed] words.
QStringList Compared(const QString& base, const QString& revised) {
    QStringList lines;
    for (const ComparedLine& line : CompareTexts(base, revised)) {
        QString text = QString("%1/%2:").arg(line.baseNumber).arg(line.newNumber);
        for (const auto& [change, words] : line.runs) {
            const QChar sign(" +~=-"[static_cast<int>(change)]);
            text += change == Change::None ? " " + words : QString(" [%1%2]").arg(sign, words);
        }
        lines << text;
    }
    return lines;
}

TEST(TextComparison, WhiteSpaceAndBlankLinesDoNotCountButCaseDoes) {
    EXPECT_THAT(Compared("a b\r\n\r\nc\td", "ab\n c  d\n\n"), IsEmpty());
    EXPECT_THAT(Compared("Rate", "rate"), ElementsAre("1/1: [~rate] [=Rate]"));
}

TEST(TextComparison, MarksWordsAndKeepsTheTrueLineNumbers) {
    EXPECT_THAT(Compared("Rates\n\npay 5 cents a day\nobsolete\nEnd", "Rates\npay 7 cents day promptly\nEnd"),
                ElementsAre("1/1: Rates", "3/2: pay [~7] [=5] cents [-a] day [+promptly]", "4/0: [-obsolete]",
                            "5/3: End"));
    EXPECT_THAT(Compared("", "all new"), ElementsAre("0/1: [+all new]"));
}

TEST(TextComparison, ARewordedLineIsFoundBehindAnInsertedOne) {
    EXPECT_THAT(Compared("bills are due monthly", "a fresh clause\nbills are due weekly"),
                ElementsAre("0/1: [+a fresh clause]", "1/2: bills are due [~weekly] [=monthly]"));
}

}  // namespace
}  // namespace zq
