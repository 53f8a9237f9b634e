#pragma once

#include <QTextCursor>
#include <QTextFormat>

#include <optional>
#include <variant>
#include <vector>

#include "platform/richtext/document.h"

// A text as a word processor sees it: paragraphs and table rows, one after the other. A file is read into
// this form first, so that a damaged one changes no document.

namespace zq {

struct TextRun {
    QString text;
    QTextCharFormat format;
};

/// The number or bullet in front of a paragraph, as its author saw it.
struct ListLabel {
    TextRun shown;  ///< With the tab or blank that follows it.
    int list = 0;
    int level = 0;
    /// The paragraph's text indent as an item of a QTextList; none when it would not look the same as one.
    std::optional<qreal> itemIndent;
};

struct StoryParagraph {
    std::vector<TextRun> runs;
    QTextBlockFormat format;
    QTextCharFormat mark;  ///< Gives an empty paragraph its height and a list number its font.
    std::optional<ListLabel> label;
    bool tabStopsAtIndent = true;  ///< A hanging indent counts as a tab stop.
};

constexpr int kNarrowestCell = 45;

struct StoryCell {
    int right = 0;  ///< In twips from the left margin, and at least kNarrowestCell beyond the edge before.
    bool joinsAbove = false;
    bool joinsLeft = false;
    QTextTableCellFormat format = EmptyFormat<QTextTableCellFormat>();
    std::vector<StoryParagraph> paragraphs;
};

struct StoryRow {
    int left = 0;
    bool heading = false;
    Qt::Alignment alignment = Qt::AlignLeft;
    std::vector<StoryCell> cells;
};

using Story = std::vector<std::variant<StoryParagraph, StoryRow>>;

/// All paragraphs in reading order, those of cells included.
[[nodiscard]] std::vector<StoryParagraph> ParagraphsOf(const Story& story);

/// Replaces the selection by the story, as one undo step.
void InsertStory(QTextCursor& cursor, const Story& story);

}  // namespace zq
