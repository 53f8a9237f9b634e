#pragma once

#include <optional>

#include "platform/richtext/paginator.h"

namespace zq {

/// Where each line of a document lies on the screen. The lines and pages are the printer's own, so that what
/// the user sees is what is printed. Lengths are twips, from the top left corner of the first sheet of paper.
class SheetLayout {
public:
    /// Follows the edits of the document's body, measuring only the paragraphs that changed.
    explicit SheetLayout(const RichDocument& document);
    ~SheetLayout();

    /// The page set-up has changed.
    void Invalidate() { strips.clear(); }
    /// Sets the body alone, as one column of this width, in place of pages.
    void SetColumnWidth(qreal width);

    [[nodiscard]] QSizeF Size();
    [[nodiscard]] int PageCount();
    /// The page that lies at a height, counted from 1.
    [[nodiscard]] int PageAt(qreal y);

    /// As high as its line, and without width.
    [[nodiscard]] QRectF CaretRect(int position);
    /// The margins, or the cell, between which a position lies.
    [[nodiscard]] Frame FrameAt(int position);
    [[nodiscard]] int PositionAt(QPointF point);
    /// The position nearest to `x` in the line above (-1) or below (1); the same position when there is none.
    [[nodiscard]] int PositionInNextLine(int position, int direction, qreal x);
    /// The position nearest to `x` in the same line.
    [[nodiscard]] int PositionInLine(int position, qreal x);

    void Paint(QPainter& painter, const QRectF& exposed, const QColor& paper);
    /// What to tint, within `exposed`, to show a selection.
    [[nodiscard]] QList<QRectF> SelectionRects(const QTextCursor& selection, const QRectF& exposed);

private:
    /// A page, or in a column a paragraph or table row.
    struct Strip {
        qreal top;
        const Band* band;
    };
    struct Place {
        size_t strip;
        const Band::Line* line;
    };

    const std::vector<Strip>& Strips();
    void LayOutPages();
    void LayOutColumn();
    [[nodiscard]] size_t StripAt(qreal y);
    [[nodiscard]] Place Find(int position);
    [[nodiscard]] QRectF RectOf(Place place) const;
    [[nodiscard]] ParagraphLayout Paragraph(Place place) const;
    [[nodiscard]] int PositionIn(Place place, qreal x) const;

    const RichDocument& document;
    QMetaObject::Connection edits;
    std::optional<qreal> columnWidth;
    LineCache lines;
    std::optional<Paginator> pages;
    std::vector<Band> column;
    std::vector<Strip> strips;  ///< Empty from an edit until somebody asks.
    QSizeF size;
};

}  // namespace zq
