/*
 * Arranges a document as separate pages or, once a column width is set, as one continuous column,
 * and converts between text positions and points on it. Both arrangements end up as strips, bands
 * with a top edge, which painting, hit testing and caret movement walk alike. Strips are laid out
 * on demand: an edit or a new width empties the list, and the next query refills it. Strips and
 * places point into the page or column data, so they must not be kept across such a change.
 */
#include "ui/widgets/rich_text/sheet_layout.h"

#include <QPainter>
#include <QTextTable>

#include <tuple>

#include "ui/widgets/rich_text/text_commands.h"

namespace zq {
namespace {

constexpr qreal kPageGap = 14 * kTwipsPerPixel;
constexpr qreal kShadow = 2 * kTwipsPerPixel;
constexpr qreal kParagraphMarkWidth = 5 * kTwipsPerPixel;
constexpr qreal kCellReach = 8 * kTwipsPerPixel;  ///< From a cell's text to its border.

// The distance of a value from a range, 0 inside it: for 10 to 20, 7 gives 3 and 25 gives 5.
qreal Outside(qreal value, qreal low, qreal high) {
    return std::max({low - value, value - high, 0.0});
}

/// Keeps the candidate with the lowest score.
template <class Candidate, class Score>
struct Best {
    void Offer(Candidate candidate, Score newScore) {
        // A tie keeps the earlier candidate, so the order of the offers matters.
        if (!winner || newScore < score) {
            winner = candidate;
            score = newScore;
        }
    }

    std::optional<Candidate> winner;
    Score score{};
};

}  // namespace

SheetLayout::SheetLayout(const RichDocument& document)
    : document(document),
      edits(QObject::connect(document.body.get(), &QTextDocument::contentsChange,
                             [this](int position, int /*removed*/, int added) {
                                 // Cached lines are dropped just for the text that changed, while
                                 // the strips go altogether, since an edit can move everything
                                 // below it.
                                 lines.Forget(*this->document.body, position, position + added);
                                 strips.clear();
                             })) {
    // Qt says what changed only in a text that has a layout of its own kind, even an idle one.
    document.body->setLayoutEnabled(false);
    document.body->documentLayout();
}

SheetLayout::~SheetLayout() {
    // The connection has no receiver object that would end it, and its lambda holds this, so an
    // edit after destruction would reach a dead layout.
    QObject::disconnect(edits);
}

void SheetLayout::SetColumnWidth(qreal width) {
    if (std::exchange(columnWidth, width) != width) {
        strips.clear();
    }
}

const std::vector<SheetLayout::Strip>& SheetLayout::Strips() {
    // An empty list means that the layout is out of date.
    if (strips.empty()) {
        columnWidth ? LayOutColumn() : LayOutPages();
    }
    return strips;
}

void SheetLayout::LayOutPages() {
    pages.emplace(document, &lines);
    const qreal pitch = document.page.height + kPageGap;
    for (int number = 1; number <= pages->PageCount(); ++number) {
        strips.push_back({(number - 1) * pitch, &pages->Body(number)});
    }
    // The last page has no gap after it: three pages take three heights and two gaps.
    size = QSizeF(document.page.width, pages->PageCount() * pitch - kPageGap);
}

void SheetLayout::LayOutColumn() {
    column.clear();
    const Frame frame{0, *columnWidth, static_cast<qreal>(document.page.TextHeight())};
    ForEachBand(
        *document.body, frame, {1, 1}, [this](Band band) { column.push_back(std::move(band)); }, &lines);
    // Strips are made only when the column is complete, because a growing vector moves its bands
    // and would leave earlier pointers dangling.
    qreal bottom = 0;
    for (const Band& band : column) {
        // The space before a band lies above its top: after a bottom of 110, a band with 5 before
        // it starts at 115.
        strips.push_back({bottom + band.spaceBefore, &band});
        bottom += band.spaceBefore + band.height;
    }
    size = QSizeF(*columnWidth, bottom);
}

QSizeF SheetLayout::Size() {
    Strips();
    return size;
}

int SheetLayout::PageCount() {
    return columnWidth ? 1 : static_cast<int>(Strips().size());
}

int SheetLayout::PageAt(qreal y) {
    return columnWidth ? 1 : static_cast<int>(StripAt(y)) + 1;
}

size_t SheetLayout::StripAt(qreal y) {
    // Finds the first strip that starts below y and steps back one: with tops 0, 100 and 200, y =
    // 150 gives strip 1. A gap belongs to the strip above it, and a y above everything to the
    // first.
    const auto below = std::ranges::upper_bound(Strips(), y, {}, &Strip::top);
    return std::max<std::ptrdiff_t>(below - strips.begin() - 1, 0);
}

// Lines are not in the order of their positions: cells stand side by side, and heading rows repeat.
SheetLayout::Place SheetLayout::Find(int position) {
    Place found{0, &Strips().front().band->lines.front()};
    for (size_t strip = 0; strip < strips.size(); ++strip) {
        for (const Band::Line& line : strips[strip].band->lines) {
            // Looks for the last line start at or before the position. The strict comparison keeps
            // the first copy of a heading row that repeats on later pages.
            if (line.position <= position && line.position > found.line->position) {
                found = {strip, &line};
            }
        }
    }
    return found;
}

QRectF SheetLayout::RectOf(Place place) const {
    const Band::Line& line = *place.line;
    return {line.frame.left, strips[place.strip].top + line.top, line.frame.width, line.height};
}

ParagraphLayout SheetLayout::Paragraph(Place place) const {
    // In page view each strip is a page, so its index yields the page number.
    const PageNumbers numbers{static_cast<int>(place.strip) + 1, static_cast<int>(strips.size())};
    return {place.line->block, place.line->frame, columnWidth ? PageNumbers{1, 1} : numbers};
}

int SheetLayout::PositionIn(Place place, qreal x) const {
    return Paragraph(place).PositionAt(place.line->index, x);
}

QRectF SheetLayout::CaretRect(int position) {
    const Place place = Find(position);
    const QRectF line = RectOf(place);
    return {Paragraph(place).PlaceOf(place.line->index, position), line.top(), 0, line.height()};
}

Frame SheetLayout::FrameAt(int position) {
    return Find(position).line->frame;
}

int SheetLayout::PositionAt(QPointF point) {
    const size_t strip = StripAt(point.y());
    QRectF cell;
    for (const Band::Box& box : strips[strip].band->boxes) {
        if (const QRectF area = box.area.translated(0, strips[strip].top);
            cell.isNull() && area.contains(point)) {
            cell = area;
        }
    }
    // Scores compare from left to right: the cell under the point first, then vertical distance,
    // then horizontal. Without the cell, a click below the text of a short cell would go to a
    // neighbour's line at that height. Outside all boxes the first part is the same for every
    // line.
    Best<Place, std::tuple<bool, qreal, qreal>> nearest;
    for (const Band::Line& line : strips[strip].band->lines) {
        const QRectF rect = RectOf({strip, &line});
        nearest.Offer({strip, &line},
                      {!cell.contains(rect.center()), Outside(point.y(), rect.top(), rect.bottom()),
                       Outside(point.x(), rect.left(), rect.right())});
    }
    return PositionIn(nearest.winner.value_or(Find(0)), point.x());
}

int SheetLayout::PositionInNextLine(int position, int direction, qreal x) {
    const Place from = Find(position);
    const qreal middle = RectOf(from).center().y();
    Best<Place, std::tuple<bool, qreal>> nearest;
    for (const size_t strip : {from.strip, from.strip + direction}) {
        // Going up from strip 0 wraps the unsigned index round to a huge value, which this test
        // rejects too.
        if (strip >= strips.size()) {
            continue;
        }
        for (const Band::Line& line : strips[strip].band->lines) {
            const QRectF rect = RectOf({strip, &line});
            // Measured from the middle of the current line, so lines beside it in other cells do
            // not count as ahead: from a line at 100 to 120, one with its top at 100 gives -10.
            const qreal ahead = direction > 0 ? rect.top() - middle : middle - rect.bottom();
            // The text position must advance as well, which passes over a repeated heading row on
            // the way down.
            if (ahead > 0 && (line.position - from.line->position) * direction > 0) {
                // Lines under or nearly under x win over closer ones elsewhere. The tolerance
                // covers the space between a cell's text and its border.
                nearest.Offer({strip, &line}, {Outside(x, rect.left(), rect.right()) > kCellReach, ahead});
            }
        }
    }
    return nearest.winner ? PositionIn(*nearest.winner, x) : position;
}

int SheetLayout::PositionInLine(int position, qreal x) {
    return PositionIn(Find(position), x);
}

void SheetLayout::Paint(QPainter& painter, const QRectF& exposed, const QColor& paper) {
    // StripAt brings the layout up to date, so strips may be indexed directly from here on.
    for (size_t strip = StripAt(exposed.top()), last = StripAt(exposed.bottom()); strip <= last; ++strip) {
        painter.save();
        painter.translate(0, strips[strip].top);
        if (columnWidth) {
            strips[strip].band->Paint(painter, 0, {1, 1});
        } else {
            const QRectF sheet(0, 0, document.page.width, document.page.height);
            painter.fillRect(sheet.translated(kShadow, kShadow), QColor(0, 0, 0, 50));
            painter.fillRect(sheet, paper);
            pages->PaintPage(painter, static_cast<int>(strip) + 1);
        }
        painter.restore();
    }
}

QList<QRectF> SheetLayout::SelectionRects(const QTextCursor& selection, const QRectF& exposed) {
    QList<QRectF> rects;
    for (size_t strip = StripAt(exposed.top()), last = StripAt(exposed.bottom()); strip <= last; ++strip) {
        for (const Band::Line& line : strips[strip].band->lines) {
            const Place place{strip, &line};
            QRectF rect = RectOf(place);
            const int blockEnd = line.block.position() + line.block.length();
            if (!rect.intersects(exposed)) {
                continue;
            }
            if (selection.hasComplexSelection()) {
                // A complex selection consists of table cells, so lines are taken whole, by cell
                // instead of by position.
                const QTextTableCell cell = selection.currentTable()->cellAt(line.position);
                if (cell.isValid() && SelectedCells(selection).Contains(cell.row(), cell.column())) {
                    rects << rect;
                }
            } else if (line.position < selection.selectionEnd() && blockEnd > selection.selectionStart()) {
                ParagraphLayout paragraph = Paragraph(place);
                // The block's length includes its separator: for a block at 10 with length 6, a
                // selection up to 16 takes the paragraph mark and one up to 15 does not. The extra
                // width makes even an empty selected paragraph visible.
                const bool takesMark =
                    selection.selectionEnd() >= blockEnd && line.index + 1 == paragraph.Lines().size();
                // Either end of the selection may lie outside this line, so PlaceOf gets positions
                // from before and after it.
                rect.setLeft(paragraph.PlaceOf(line.index, selection.selectionStart()));
                rect.setRight(paragraph.PlaceOf(line.index, selection.selectionEnd()) +
                              (takesMark ? kParagraphMarkWidth : 0));
                rects << rect;
            }
        }
    }
    return rects;
}

}  // namespace zq
