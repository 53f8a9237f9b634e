#pragma once

#include <QTextDocument>

namespace zq {

/// Fills a text from a web page or a fragment that another program put on the clipboard. Indents in points,
/// inches or centimetres and page breaks before a line break are kept, which Qt alone would drop.
void ReadHtml(QTextDocument& text, const QString& html);

/// A text as one UTF-8 web page, with its pictures embedded.
[[nodiscard]] QByteArray WriteHtml(const QTextDocument& text);

}  // namespace zq
