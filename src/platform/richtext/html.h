#pragma once

#include <QTextDocument>

#include "platform/richtext/document.h"

namespace zq {

/// Fills a text from a web page or a fragment that another program put on the clipboard. Indents in points,
/// inches or centimetres and page breaks before a line break are kept, which Qt alone would drop. A picture
/// is held in the text: one in a local file is read from it, and one that cannot be read (elsewhere, held
/// by the program that copied it, or no picture) leaves an empty frame of its size, which the losses count.
ReadingLosses ReadHtml(QTextDocument& text, const QString& html);

/// A text as one UTF-8 web page, with its pictures embedded.
[[nodiscard]] QByteArray WriteHtml(const QTextDocument& text);

/// What WriteHtml writes, cut where the paragraphs begin and end. The paragraphs of one text after those of
/// another, between the opening and the closing of either, are the page of the two texts joined, where
/// neither holds a list or table that the other goes on with and the second begins with a paragraph of its
/// own.
struct HtmlPage {
    QByteArray opening;  ///< The head, and the body's tag.
    QByteArray paragraphs;
    QByteArray closing;
};
[[nodiscard]] HtmlPage WriteHtmlPage(const QTextDocument& text);

}  // namespace zq
