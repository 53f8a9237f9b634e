#pragma once

#include <QTextBlock>
#include <QTextListFormat>

#include <optional>

namespace zq {

[[nodiscard]] bool IsBulleted(QTextListFormat::Style style);

/// A number as word processors spell it: "28", "bb", "XXVIII". For a bulleted style, the bullet.
[[nodiscard]] QString NumberText(int number, QTextListFormat::Style style);

/// What stands in front of a list's item, counted from 1: "(c)".
[[nodiscard]] QString ItemLabel(const QTextListFormat& format, int number);

/// What Qt shows in front of a paragraph that is in a list.
[[nodiscard]] QString ShownLabel(const QTextBlock& item);

/// The list whose first item has this label, if Qt can show one.
[[nodiscard]] std::optional<QTextListFormat> ListStartingWith(const QString& label);

}  // namespace zq
