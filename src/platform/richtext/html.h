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

}  // namespace zq
