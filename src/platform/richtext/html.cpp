#include "platform/richtext/html.h"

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

}  // namespace

QByteArray WriteHtml(const QTextDocument& text) {
    const auto copy = CloneText(text);
    SpellOutListNumbers(*copy);
    return ForBrowsers(copy->toHtml());
}

}  // namespace zq
