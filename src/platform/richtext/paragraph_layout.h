#pragma once

#include <QTextBlock>
#include <QTextLayout>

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

}  // namespace zq
