#pragma once

#include <QString>

#include "framework/prompter.h"

// A section number is a dot after every level: "1.2.10.".

namespace zq {

inline constexpr auto kTitlePageNumber = "Title Page";
/// Stands for a level that a filing has yet to fix.
inline constexpr auto kUndeterminedLevel = "<TBD>";
inline constexpr int kHighestLevelValue = 9999;

/// The number without outer blanks and with its final dot.
[[nodiscard]] QString WithFinalDot(const QString& number);

/// Whether every level is a plain whole number up to 9999, or undetermined. The final dot may be missing.
[[nodiscard]] bool SectNumValidate(const QString& number);
/// The same, but tells the user what a number looks like when this is none.
[[nodiscard]] bool SectNumValidate(const QString& number, Prompter& prompter);

/// Whether a level is too high to be sorted. Renumbering, which is otherwise lenient, checks only this.
[[nodiscard]] bool HasLevelTooHigh(const QString& number);
/// What the user is told of a number that is none.
[[nodiscard]] Message InvalidNumberMessage();

/// The form by which listings are ordered: "0001.0002.0010.". A title page comes first.
[[nodiscard]] QString SectNumExpand(const QString& number);
/// The way back.
[[nodiscard]] QString SectNumCompress(const QString& sortForm);

/// The key by which trees order siblings. Unlike SectNumExpand it puts levels that are no numbers last.
[[nodiscard]] QString SectConv2Sort(const QString& number);

/// The value of the last level.
[[nodiscard]] int LastLevel(const QString& number);
/// The number with `amount` added to its last level; what follows the last dot is dropped.
[[nodiscard]] QString ShiftLastLevel(const QString& number, int amount);

}  // namespace zq
