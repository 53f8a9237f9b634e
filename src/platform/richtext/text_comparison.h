#pragma once

#include <QString>

#include <vector>

namespace zq {

/// What became of some words. `Changed` words stand in the place of the `Replaced` ones that follow them.
enum class Change { None, Added, Changed, Replaced, Removed };

struct ComparedWords {
    Change change = Change::None;
    QString text;
    bool operator==(const ComparedWords&) const = default;
};

/// A line of either text or of both. Lines count from 1; 0 means that the text does not have it.
struct ComparedLine {
    int baseNumber = 0;
    int newNumber = 0;
    bool differs = false;
    std::vector<ComparedWords> runs;
};

/// Aligns two plain texts line by line, and compares the lines that differ word by word. White space and
/// blank lines do not count, letter case does. Texts that do not differ give no lines at all.
[[nodiscard]] std::vector<ComparedLine> CompareTexts(const QString& baseText, const QString& newText);

}  // namespace zq
