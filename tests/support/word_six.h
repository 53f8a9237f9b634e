#pragma once

#include <QByteArray>
#include <QString>

namespace zq {

/// A binary Word file as Word 6.0 and Word 95 saved it, which no tool here writes any more: a compound file
/// whose one stream holds the header of that format and the text as one paragraph, without formatting.
/// With `encrypted`, its header says that the text is protected by a password. `mark` is the number that
/// opens the main stream, which differs between the programs that wrote the format.
[[nodiscard]] QByteArray WordSixFile(const QString& text, bool encrypted = false, quint16 mark = 0xA5DC);
/// A file of Word 2.0, which was that main stream alone, before Word kept its files in compound files.
[[nodiscard]] QByteArray WordTwoFile(const QString& text);

}  // namespace zq
