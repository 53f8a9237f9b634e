#pragma once

#include <QByteArray>
#include <QString>

namespace zq {

/// A binary Word file as Word 6.0 and Word 95 saved it, which no tool here writes any more: a compound file
/// whose one stream holds the header of that format and the text as one paragraph, without formatting.
/// With `encrypted`, its header says that the text is protected by a password.
[[nodiscard]] QByteArray WordSixFile(const QString& text, bool encrypted = false);

}  // namespace zq
