/*
 * Checks, converts and shifts dotted section numbers. Nearly all of it rests on Levels, which
 * drops whatever follows the last dot, so a number that may lack its final dot has to pass through
 * WithFinalDot first. SectNumExpand and SectConv2Sort both pad levels so that plain text
 * comparison orders them by value, one with zeros and the other with blanks.
 */
#include "tariff/section_numbers.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace zq {
namespace {

constexpr int kLevelWidth = 4;

bool IsDigit(QChar character) {
    return character >= '0' && character <= '9';
}

/// The levels that a dot closes.
QList<QStringView> Levels(QStringView number) {
    // "1.2.10." splits into "1", "2", "10" and an empty rest, which is removed. The views point
    // into the caller's text, so that text must outlive the list; callers keep the closed number
    // in a local for this.
    QList<QStringView> levels = number.split('.');
    levels.removeLast();
    return levels;
}

/// The number that a level begins with; 0 when there is none.
int ValueOf(QStringView level) {
    level = level.trimmed();
    // Only leading digits count: "12a" gives 12 and "<TBD>" gives 0.
    return QStringView(level.begin(), std::ranges::find_if_not(level, IsDigit)).toInt();
}

bool IsGoodLevel(QStringView level) {
    constexpr int kLongestLevel = 10;
    if (level.startsWith(QLatin1String(kUndeterminedLevel), Qt::CaseInsensitive)) {
        return level.trimmed().size() == QLatin1String(kUndeterminedLevel).size();
    }
    const int value = level.toInt();
    // Writing the value out again exposes padding and letters: "007" reads as 7 but is not "7",
    // and "abc" reads as 0 but is not "0".
    return level.size() <= kLongestLevel && value <= kHighestLevelValue && level == QString::number(value);
}

}  // namespace

QString WithFinalDot(const QString& number) {
    const QString trimmed = number.trimmed();
    return trimmed.endsWith('.') ? trimmed : trimmed + '.';
}

bool SectNumValidate(const QString& number) {
    // An empty number becomes ".", whose single empty level fails the check.
    const QString closed = WithFinalDot(number);
    return std::ranges::all_of(Levels(closed), IsGoodLevel);
}

bool SectNumValidate(const QString& number, Prompter& prompter) {
    if (SectNumValidate(number)) {
        return true;
    }
    prompter.Tell(InvalidNumberMessage());
    return false;
}

bool HasLevelTooHigh(const QString& number) {
    // Leading zeros do not count towards the five digits: "00012" passes, "12345" does not.
    static const QRegularExpression fiveDigits(R"([1-9]\d{4})");
    return number.contains(fiveDigits);
}

Message InvalidNumberMessage() {
    return {"Invalid Section Number",
            "   The section number is not valid. The number foramt should be\n"
            "9.999.999.999. where only numbers are allowed. No spaces should be\n"
            "in the number, and no zero \"padding\" should be in the number. The\n"
            "only characters allowed are \"<TBD>\" to show a currently \n"
            "undetermined number. Other characters are not allowed.",
            Icon::Stop};
}

QString SectNumExpand(const QString& number) {
    if (number.contains(QLatin1String(kTitlePageNumber), Qt::CaseInsensitive)) {
        // The leading blanks sort before any digit.
        return "   Title";
    }
    QString sortForm;
    for (const QStringView level : Levels(number)) {
        sortForm += QString::number(ValueOf(level)).rightJustified(kLevelWidth, '0') + '.';
    }
    return sortForm;
}

// Some numbers do not survive the round trip: "<TBD>." comes back as "0.", and the title page,
// whose form has no dot, as empty text.
QString SectNumCompress(const QString& sortForm) {
    QString number;
    for (const QStringView level : Levels(sortForm)) {
        number += QString::number(ValueOf(level)) + '.';
    }
    return number;
}

QString SectConv2Sort(const QString& number) {
    const QString closed = WithFinalDot(number);
    QString key;
    for (const QStringView level : Levels(closed)) {
        // With blanks in front, "   2." sorts before "  10.". A level such as "<TBD>" stays
        // unpadded and sorts after them, because "<" follows the digits.
        key += level.toString().rightJustified(std::ranges::all_of(level, IsDigit) ? kLevelWidth : 0) + '.';
    }
    return key;
}

int LastLevel(const QString& number) {
    const QList<QStringView> levels = Levels(number);
    return ValueOf(levels.isEmpty() ? number : levels.last());
}

QString ShiftLastLevel(const QString& number, int amount) {
    // For "1.2.10." and 1, this leaves "1.2.10", the next line cuts it to "1.2.", and "11." is
    // appended. The result is not checked against any limit; that is up to the caller.
    QString above = number.left(std::max<qsizetype>(number.lastIndexOf('.'), 0));
    above.truncate(above.lastIndexOf('.') + 1);
    return above + QString::number(LastLevel(number) + amount) + '.';
}

}  // namespace zq
