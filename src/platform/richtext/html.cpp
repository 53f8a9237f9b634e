#include "platform/richtext/html.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextList>

#include "platform/richtext/document.h"
#include "platform/richtext/list_numbers.h"

namespace zq {
namespace {

/// Qt writes a cell's padding without a unit, which browsers ignore, and names no stand-in for Arial.
QByteArray ForBrowsers(QString html) {
    // Angle brackets in the text are escaped, so what is followed by ">" before any "<" is inside a tag.
    static const QRegularExpression padding(R"((padding-\w+:[\d.]+);(?=[^<>]*>))");
    static const QRegularExpression arial(R"((font-family:'Arial');(?=[^<>]*>))");
    return html.replace(padding, R"(\1px;)").replace(arial, R"(\1,'Liberation Sans',sans-serif;)").toUtf8();
}

/// A browser would show "(c)" as "c.", and would count a list from 1 again
/// after every paragraph that interrupts it.
void SpellOutListNumbers(QTextDocument& text) {
    // From the end, so that taking an item out of its list renumbers none that is still to come.
    for (QTextBlock block = text.lastBlock(); block.isValid(); block = block.previous()) {
        const QTextList* list = block.textList();
        if (list == nullptr || IsBulleted(list->format().style())) {
            continue;
        }
        QTextBlockFormat format = block.blockFormat();
        format.setLeftMargin(format.leftMargin() + std::max(list->format().indent(), 1) * kIndentStep);
        format.setTextIndent(format.textIndent() - kIndentStep);
        QTextCharFormat labelFormat;
        labelFormat.setFont(block.charFormat().font(), QTextCharFormat::FontPropertiesSpecifiedOnly);
        QTextCursor cursor(block);
        cursor.insertText(list->itemText(block) + u' ', labelFormat);
        block.textList()->remove(block);
        format.setObjectIndex(-1);
        cursor.setBlockFormat(format);
    }
}

/// Stands for a page break until the text is read, since Qt honours one only before a paragraph.
constexpr QChar kPageBreakMark = QChar(0xFDD2);

/// Qt reads the lengths of margins, paddings and indents in pixels alone.
QString InPixels(const QString& declarations) {
    static const QRegularExpression spacing(
        R"(((?:margin|padding)(?:-(?:left|right|top|bottom))?|text-indent)\s*:\s*([^;"'}]*))",
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression length(R"((?<![\w.])(-?(?:\d+\.?\d*|\.\d+))\s*(pt|pc|in|cm|mm)\b)",
                                           QRegularExpression::CaseInsensitiveOption);
    static const QHash<QString, double> kPixelsPer = {
        {"pt", 96.0 / 72}, {"pc", 16}, {"in", 96}, {"cm", 96 / 2.54}, {"mm", 9.6 / 2.54}};
    QString result;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& declaration : spacing.globalMatch(declarations)) {
        QString value = declaration.captured(2);
        QString converted;
        qsizetype at = 0;
        for (const QRegularExpressionMatch& match : length.globalMatch(value)) {
            const double pixels =
                match.captured(1).toDouble() * kPixelsPer.value(match.captured(2).toLower());
            converted += value.mid(at, match.capturedStart() - at) + QString::number(pixels, 'f', 2) + "px";
            at = match.capturedEnd();
        }
        converted += value.mid(at);
        result += declarations.mid(done, declaration.capturedStart(2) - done) + converted;
        done = declaration.capturedEnd(2);
    }
    return result + declarations.mid(done);
}

QString Prepared(const QString& html) {
    static const QRegularExpression styled(
        R"((\bstyle\s*=\s*)("[^"]*"|'[^']*')|(<style\b[^>]*>)(.*?)(</style>))",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression breakingLine(R"(<br\b[^>]*page-break-before\s*:\s*always[^>]*>)",
                                                 QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : styled.globalMatch(html)) {
        const int part = match.capturedStart(2) >= 0 ? 2 : 4;
        result += html.mid(done, match.capturedStart(part) - done) + InPixels(match.captured(part));
        done = match.capturedEnd(part);
    }
    result += html.mid(done);
    return result.replace(breakingLine, QString(kPageBreakMark));
}

/// Turns each mark into a page break before what follows it.
void BreakPagesAtMarks(QTextDocument& text) {
    for (QTextCursor mark = text.find(QString(kPageBreakMark)); !mark.isNull();
         mark = text.find(QString(kPageBreakMark), mark)) {
        mark.removeSelectedText();
        if (mark.atBlockEnd() && mark.block().next().isValid()) {
            mark.movePosition(QTextCursor::NextBlock);
        } else if (!mark.atBlockStart()) {
            mark.insertBlock();
        }
        QTextBlockFormat format = mark.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        mark.setBlockFormat(format);
    }
}

}  // namespace

void ReadHtml(QTextDocument& text, const QString& html) {
    text.setHtml(Prepared(html));
    BreakPagesAtMarks(text);
}

QByteArray WriteHtml(const QTextDocument& text) {
    const auto copy = CloneText(text);
    SpellOutListNumbers(*copy);
    return ForBrowsers(copy->toHtml());
}

}  // namespace zq
