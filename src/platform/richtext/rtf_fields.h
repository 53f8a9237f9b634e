#pragma once

#include <QString>

#include <optional>

// The text that fields of a word processor show when the file holds no result for them.

namespace zq::rtf {

/// What an EQ field of text set above other text (ruby, as Japanese writes readings) shows on the line.
struct EquationText {
    QString base;                 ///< The text on the line, which the field's result may leave empty.
    bool readingLeftOut = false;  ///< A text set above it, which a document here cannot hold.
};

/// The text on the line of an EQ field's instruction (`EQ \o\ad(\s\up 9(reading),base)`), without the
/// reading above it; nothing when the instruction sets no text over other text.
[[nodiscard]] std::optional<EquationText> TextOfEquation(const QString& instruction);

}  // namespace zq::rtf
