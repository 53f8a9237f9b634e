#pragma once

#include <QTextTableCellFormat>

#include <functional>
#include <memory>

#include "platform/richtext/paragraph_layout.h"

namespace zq {

/// Set on a paragraph, it keeps a heading on the page of what follows. It is written for word processors, but
/// not read back, since the editor could neither show nor remove it.
constexpr int kKeepWithNextProperty = QTextFormat::UserProperty + 20;

/// A measured stretch of text across the page: a paragraph, a row of a table, or several of them on top of
/// each other. It holds no glyphs, so that thousands of pages take little memory. Lengths are twips.
struct Band {
    struct Line {
        QTextBlock block;
        Frame frame;
        size_t index = 0;  ///< Within its paragraph.
        int position = 0;  ///< Of its first character in the text.
        qreal top = 0;
        qreal height = 0;
    };
    /// Shading and borders.
    struct Box {
        QRectF area;
        QTextTableCellFormat format;
    };

    /// Adds another band at the foot of this one.
    void Append(const Band& band);
    /// Takes away and returns as much from the top as fits into `room`, but at least one line.
    [[nodiscard]] Band CutOff(qreal room);
    void Paint(QPainter& painter, qreal top, PageNumbers numbers) const;

    qreal spaceBefore = 0;
    qreal height = 0;
    qreal leastHeight = 0;  ///< Of the smallest part that is worth leaving at the foot of a page.
    qreal padding = 0;      ///< Kept free on both sides of a cut.
    bool isParagraph = false;
    bool blank = false;
    bool startsPage = false;
    bool keepWithNext = false;
    std::vector<Line> lines;
    std::vector<Box> boxes;
    std::shared_ptr<const std::vector<Band>> heading;  ///< The rows to repeat above this one on a new page.
};

/// Measures a text and hands over its paragraphs and table rows in order. Rows that share a cell are one
/// band.
void ForEachBand(const QTextDocument& text, const Frame& frame, PageNumbers numbers,
                 const std::function<void(Band)>& take, LineCache* cache = nullptr);

}  // namespace zq
