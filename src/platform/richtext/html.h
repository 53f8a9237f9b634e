#pragma once

#include <QTextDocument>

namespace zq {

/// A text as one UTF-8 web page, with its pictures embedded.
[[nodiscard]] QByteArray WriteHtml(const QTextDocument& text);

}  // namespace zq
