#pragma once

#include <QTextBlock>
#include <QTextLayout>

#include <unordered_map>
#include <vector>

class QPainter;

// The paginator measures in twips, fonts included: Qt rounds a font to whole units, and at screen resolution
// that would print 10 points as 9.75.

namespace zq {

/// What the page fields show.
struct PageNumbers {
    int page = 0;
    int count = 0;
};

/// The column in which text is set: the space between a page's margins, or inside a cell.
struct Frame {
    qreal left = 0;
    qreal width = 0;
    qreal height = 0;  ///< No picture is taller.
};

/// One paragraph, broken into lines.
class ParagraphLayout {
public:
    struct Line {
        int start = 0;  ///< The index of its first character.
        qreal height = 0;
        qreal baseline = 0;  ///< Below its top.
    };

    ParagraphLayout(const QTextBlock& block, const Frame& frame, PageNumbers numbers);

    [[nodiscard]] const std::vector<Line>& Lines() const { return lines; }
    void PaintLine(QPainter& painter, size_t index, qreal top);

    /// Where a caret at a position of the text stands, or else the nearer end of the line.
    [[nodiscard]] qreal PlaceOf(size_t line, int position);
    /// The way back. It never gives the start of the next line.
    [[nodiscard]] int PositionAt(size_t line, qreal x);

private:
    struct Picture {
        int index = 0;
        QSizeF size;
        QTextImageFormat format;
    };

    void ReadText(PageNumbers numbers);
    void BreakLines();
    [[nodiscard]] Line Measure(const QTextLine& line) const;
    /// Where a line begins, from the frame's left edge.
    [[nodiscard]] qreal Indent(size_t line) const;
    void SetTabsFor(size_t line);
    void PaintListLabel(QPainter& painter, QPointF textStart) const;

    QTextBlock block;
    QTextBlockFormat format;
    Frame frame;
    QTextLayout layout;
    bool hasTabs = false;
    std::vector<Picture> pictures;
    std::vector<Line> lines;
};

/// Remembers the lines of one text's paragraphs, so that an editor measures only those that change.
class LineCache {
public:
    [[nodiscard]] const std::vector<ParagraphLayout::Line>& LinesOf(const QTextBlock& block,
                                                                    const Frame& frame, PageNumbers numbers);
    /// The text between two positions is new or has changed.
    void Forget(const QTextDocument& text, int from, int to);

private:
    struct Entry {
        QSizeF room;
        std::vector<ParagraphLayout::Line> lines;
    };
    std::unordered_map<int, Entry> entries;
};

}  // namespace zq
