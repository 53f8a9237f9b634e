/*
 * Builds the label in front of a list item from its number and style, and finds the list format
 * that belongs to a given first label. The way back has no parser for numbers: it builds the label
 * of item 1 in each style and compares, so it follows any change to ItemLabel.
 */
#include "platform/richtext/list_numbers.h"

#include <QRegularExpression>
#include <QTextList>

namespace zq {
namespace {

// Roman has no digit above 1000, so 4000 would need four m's. Letters grow long as well: 3999
// takes 154 of them.
constexpr int kLargestSpeltNumber = 3999;

// Takes the largest value that still fits, which needs the table in falling order: 1994 gives m,
// cm, xc and iv. Zero would give an empty text.
QString Roman(int number) {
    static constexpr std::pair<int, const char*> kDigits[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString text;
    for (const auto& [value, digits] : kDigits) {
        for (; number >= value; number -= value) {
            text += digits;
        }
    }
    return text;
}

// Repeats one letter, from 1 up: 26 is "z", 27 "aa", and 28 gives 27 / 26 + 1 = 2 times the letter
// at 27 % 26 = 1, "bb".
QString Letters(int number) {
    return QString((number - 1) / 26 + 1, QChar(u'a' + (number - 1) % 26));
}

}  // namespace

// Qt's styles are negative and bullets lie highest, from square at -3 to disc at -1. An undefined
// style, 0, counts as a bullet too.
bool IsBulleted(QTextListFormat::Style style) {
    return style >= QTextListFormat::ListSquare;
}

QString NumberText(int number, QTextListFormat::Style style) {
    if (IsBulleted(style)) {
        return style == QTextListFormat::ListCircle ? "◦" : style == QTextListFormat::ListSquare ? "▪" : "•";
    }
    // Zero, negative numbers and those above the limit are written in decimal digits whatever the
    // style.
    switch (number >= 1 && number <= kLargestSpeltNumber ? style : QTextListFormat::ListDecimal) {
        case QTextListFormat::ListLowerAlpha:
            return Letters(number);
        case QTextListFormat::ListUpperAlpha:
            return Letters(number).toUpper();
        case QTextListFormat::ListLowerRoman:
            return Roman(number);
        case QTextListFormat::ListUpperRoman:
            return Roman(number).toUpper();
        default:
            return QString::number(number);
    }
}

QString ItemLabel(const QTextListFormat& format, int number) {
    const QString text = NumberText(number, format.style());
    if (IsBulleted(format.style())) {
        return text;
    }
    // A suffix that was set to nothing stays nothing; only one never set becomes a full stop.
    return format.numberPrefix() + text +
           (format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : ".");
}

// The paragraph must be in a list, since textList() is null otherwise.
QString ShownLabel(const QTextBlock& item) {
    const QTextList& list = *item.textList();
    return IsBulleted(list.format().style()) ? ItemLabel(list.format(), 1) : list.itemText(item);
}

std::optional<QTextListFormat> ListStartingWith(const QString& label) {
    static const QRegularExpression kFirst(R"(^([(\[]?)([1aAiI•◦▪])([.:)\]]*)$)");
    const QRegularExpressionMatch match = kFirst.match(label);
    // Runs down Qt's values from -1 to -8. "(a)" fails as a bullet and as "(1)", then fits
    // lower-case letters; "i" is not the first letter, so it ends as Roman.
    for (int style = QTextListFormat::ListDisc; style >= QTextListFormat::ListUpperRoman; --style) {
        QTextListFormat format;
        format.setStyle(static_cast<QTextListFormat::Style>(style));
        if (!IsBulleted(format.style())) {
            format.setNumberPrefix(match.captured(1));
            // Set even when empty, or "1" would be compared with "1." and not be found.
            format.setNumberSuffix(match.captured(3));
        }
        if (ItemLabel(format, 1) == label) {
            return format;
        }
    }
    return std::nullopt;
}

}  // namespace zq
