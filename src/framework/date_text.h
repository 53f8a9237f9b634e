#pragma once

#include <QDateTime>
#include <QString>

// Dates as the user, the log and the tags see them. No date is an empty text, and the other way round.

namespace zq {

/// "03/09/2026"
[[nodiscard]] QString DateText(QDate date);
/// The same, but no date is "  /  /    ".
[[nodiscard]] QString DateTextOrBlanks(QDate date);
/// "03/09/2026 02:05:00 PM"
[[nodiscard]] QString DateTimeText(const QDateTime& time);
/// Reads the date of either form, with or without leading zeros.
[[nodiscard]] QDate ParseDate(const QString& text);

}  // namespace zq
