/*
 * Measures a text as bands, then cuts, stacks and paints them. ForEachBand walks the paragraphs of
 * the text; it measures one through ParagraphBand and hands a table to TableBands, which builds
 * the band of a row from the stacked paragraphs of its cells. A band keeps blocks and line numbers
 * but no shaped text, so Paint lays paragraphs out again, and the text must not change between
 * measuring and painting. Places count in twips from the top of the band, whereas the margins and
 * widths read from Qt's formats are pixels and are converted.
 */
#include "platform/richtext/page_bands.h"

#include <QPainter>
#include <QTextTable>

#include <optional>
#include <utility>

#include "platform/richtext/document.h"

namespace zq {
namespace {

/// Word processors let a table stand out into the margin by its cell padding; a wider one is narrowed.
constexpr qreal kTableOverhang = kTwipsPerInch / 5.0;
// Kept between the text and the edge of the page at a cut through a table row; paragraphs are cut
// without it.
constexpr qreal kCutPadding = 2 * kTwipsPerPixel;

bool BreaksBefore(const QTextFormat& format) {
    return (format.intProperty(QTextFormat::PageBreakPolicy) & QTextFormat::PageBreak_AlwaysBefore) != 0;
}

// Neighbouring margins overlap instead of adding up: 10 pixels below one paragraph and 6 above the
// next give 10. A length of 1 means that the block holds only its own end mark.
Band ParagraphBand(const QTextBlock& block, const Frame& frame, PageNumbers numbers, LineCache* cache) {
    const QTextBlockFormat format = block.blockFormat();
    const bool shaded = format.background().style() != Qt::NoBrush;
    const qreal spaceAbove = block.previous().isValid() ? block.previous().blockFormat().bottomMargin() : 0;
    Band band{.spaceBefore = std::max(format.topMargin(), spaceAbove) * kTwipsPerPixel,
              .isParagraph = true,
              .blank = block.length() == 1 && !shaded && block.textList() == nullptr,
              .startsPage = BreaksBefore(format),
              .keepWithNext = format.boolProperty(kKeepWithNextProperty)};
    const auto lines =
        cache ? cache->LinesOf(block, frame, numbers) : ParagraphLayout(block, frame, numbers).Lines();
    for (const ParagraphLayout::Line& line : lines) {
        // The layout's text has numbers in place of page field marks, so the start of a line may
        // lie past the block's own characters; the bound keeps the position inside this paragraph.
        const int position = block.position() + std::min(line.start, block.length() - 1);
        band.lines.push_back({block, frame, band.lines.size(), position, band.height, line.height});
        band.height += line.height;
    }
    // Two lines must fit before a paragraph is split, and one of three lines or fewer is worth
    // leaving only whole. Five lines of 300 give 600, three give 900.
    band.leastHeight = band.lines.size() > 3 ? band.lines[2].top : band.height;
    if (shaded) {
        // A hanging first line begins left of the margin, so the shading starts there too.
        const qreal left = (format.leftMargin() + std::min<qreal>(format.textIndent(), 0)) * kTwipsPerPixel;
        const qreal width = frame.width - left - format.rightMargin() * kTwipsPerPixel;
        band.boxes.push_back({QRectF(frame.left + left, 0, width, band.height), {}});
        band.boxes.back().format.setBackground(format.background());
    }
    return band;
}

/// Measures the rows of one table.
class TableBands {
public:
    TableBands(const QTextTable& table, const Frame& frame, PageNumbers numbers, LineCache* cache)
        : table(table),
          format(table.format()),
          frame(frame),
          numbers(numbers),
          cache(cache),
          edges(ColumnEdges()) {}

    // The rows below the heading share one list of heading rows, which is complete by the time
    // they are handed over. A heading row carries no list itself, so it is not repeated above
    // itself, and it holds on to the next row unless it ends the table.
    void ForEach(const std::function<void(Band)>& take) const {
        const auto heading = std::make_shared<std::vector<Band>>();
        for (int row = 0; row < table.rows();) {
            const int end = EndOfJoinedRows(row);
            Band band = Rows(row, end);
            if (row < format.headerRowCount()) {
                band.keepWithNext = end < table.rows();
                heading->push_back(band);
            } else {
                band.heading = heading;
            }
            take(std::move(band));
            row = end;
        }
    }

private:
    struct Cell {
        QTextTableCell cell;
        Band content;
    };

    /// The left edge of each column, and the right edge of the last.
    [[nodiscard]] std::vector<qreal> ColumnEdges() const {
        const qreal margin = std::min(format.leftMargin() * kTwipsPerPixel, frame.width / 2);
        const qreal room = frame.width - margin;
        std::vector<qreal> result{0};
        for (int column = 0; column < table.columns(); ++column) {
            const QTextLength length = format.columnWidthConstraints().value(column);
            // A column without a set width gets an equal share of the whole room. The others are
            // worked out in pixels, since a fixed length is returned as it stands and a percentage
            // is taken of the number passed in.
            const qreal width = length.type() == QTextLength::VariableLength
                                    ? room / table.columns()
                                    : length.value(room / kTwipsPerPixel) * kTwipsPerPixel;
            result.push_back(result.back() + width);
        }
        // With a room of 9000 and an overhang of 288, columns of 9200 in all stay as they are and
        // a centred table shifts left by 100, while columns of 9600 shrink by 0.9375 to fill the
        // room exactly.
        const qreal scale = result.back() > room + kTableOverhang ? room / result.back() : 1;
        const qreal spare = room - result.back() * scale;
        const qreal shift = format.alignment().testFlag(Qt::AlignHCenter) ? spare / 2
                            : format.alignment().testFlag(Qt::AlignRight) ? spare
                                                                          : 0;
        for (qreal& edge : result) {
            edge = frame.left + margin + shift + edge * scale;
        }
        return result;
    }

    // The end moves while the loop runs, so chains of joined cells are followed: a cell over rows
    // 0 and 1 and another over rows 1 and 2 make 3 the end for row 0.
    [[nodiscard]] int EndOfJoinedRows(int first) const {
        int end = first + 1;
        for (int row = first; row < end; ++row) {
            for (int column = 0; column < table.columns(); ++column) {
                const QTextTableCell cell = table.cellAt(row, column);
                end = std::max(end, std::min(cell.row() + cell.rowSpan(), table.rows()));
            }
        }
        return end;
    }

    /// The cell's paragraphs with the padding above and below them.
    [[nodiscard]] Band Content(const QTextTableCell& cell) const {
        const auto padding = [&, own = cell.format()](QTextFormat::Property side) {
            return (own.hasProperty(side) ? own.doubleProperty(side) : format.cellPadding()) * kTwipsPerPixel;
        };
        const qreal left = edges[cell.column()] + padding(QTextFormat::TableCellLeftPadding);
        const qreal right = RightEdge(cell) - padding(QTextFormat::TableCellRightPadding);
        Band content{.height = padding(QTextFormat::TableCellTopPadding)};
        QTextBlock block = table.document()->findBlock(cell.firstPosition());
        for (const int last = cell.lastPosition(); block.isValid() && block.position() <= last;
             block = block.next()) {
            Band paragraph = ParagraphBand(block, {left, right - left, frame.height}, numbers, cache);
            // The block before the first paragraph belongs to another cell or to the text above
            // the table, so its bottom margin must not count here.
            if (content.lines.empty()) {
                paragraph.spaceBefore = block.blockFormat().topMargin() * kTwipsPerPixel;
            }
            content.Append(paragraph);
        }
        // A paragraph's bottom margin otherwise counts only in the space before its successor,
        // which the last one in a cell lacks.
        content.height += content.lines.back().block.blockFormat().bottomMargin() * kTwipsPerPixel +
                          padding(QTextFormat::TableCellBottomPadding);
        return content;
    }

    [[nodiscard]] qreal RightEdge(const QTextTableCell& cell) const {
        return edges[std::min(cell.column() + cell.columnSpan(), table.columns())];
    }

    // The first pass measures the cells and finds the row edges, the second places the contents,
    // which needs the final edges. A cell pushes down only the foot of its last row: beside a cell
    // of 900 over two rows, cells of 300 and 400 give edges at 0, 300 and 900, so the second row
    // takes up the spare 200.
    [[nodiscard]] Band Rows(int first, int end) const {
        const auto foot = [&](const QTextTableCell& cell) {
            return std::min(cell.row() + cell.rowSpan(), end) - first;
        };
        std::vector<Cell> cells;
        std::vector<qreal> tops(end - first + 1);
        for (int row = first; row < end; ++row) {
            tops[row - first + 1] = std::max(tops[row - first + 1], tops[row - first]);
            for (int column = 0; column < table.columns(); ++column) {
                // A joined cell is returned for each place that it covers, so it is taken only at
                // its top left one.
                if (const QTextTableCell cell = table.cellAt(row, column);
                    cell.row() == row && cell.column() == column) {
                    cells.push_back({cell, Content(cell)});
                    tops[foot(cell)] =
                        std::max(tops[foot(cell)], tops[row - first] + cells.back().content.height);
                }
            }
        }
        Band band{.padding = kCutPadding};
        for (auto& [cell, content] : cells) {
            const QRectF area(QPointF(edges[cell.column()], tops[cell.row() - first]),
                              QPointF(RightEdge(cell), tops[foot(cell)]));
            const auto alignment = cell.format().verticalAlignment();
            const qreal spare = area.height() - content.height;
            band.boxes.push_back({area, cell.format().toTableCellFormat()});
            // Append adds at the current height, so the height serves here as the place of the
            // next cell's content and gets its true value after the loop.
            band.height = area.top() + (alignment == QTextCharFormat::AlignMiddle   ? spare / 2
                                        : alignment == QTextCharFormat::AlignBottom ? spare
                                                                                    : 0);
            band.Append(content);
        }
        band.height = tops.back();
        // A row lower than a quarter of the page is moved whole rather than split, if a new page
        // can take it.
        band.leastHeight = std::min(band.height, frame.height / 4);
        return band;
    }

    const QTextTable& table;
    const QTextTableFormat format;
    const Frame frame;
    const PageNumbers numbers;
    LineCache* const cache;
    // Declared last, because ColumnEdges reads the table, format and frame, and members are
    // initialised in the order of their declaration.
    const std::vector<qreal> edges;
};

void PaintBorders(QPainter& painter, const QRectF& area, const QTextTableCellFormat& cell) {
    const auto paint = [&](QPointF from, QPointF to, qreal width, const QBrush& brush,
                           QTextFrameFormat::BorderStyle style) {
        // A pen of width zero would still draw a hairline in Qt.
        if (width <= 0) {
            return;
        }
        const Qt::PenStyle line = style == QTextFrameFormat::BorderStyle_Dotted   ? Qt::DotLine
                                  : style == QTextFrameFormat::BorderStyle_Dashed ? Qt::DashLine
                                                                                  : Qt::SolidLine;
        painter.setPen(QPen(brush.color(), width * kTwipsPerPixel, line));
        painter.drawLine(from, to);
    };
    paint(area.topLeft(), area.topRight(), cell.topBorder(), cell.topBorderBrush(), cell.topBorderStyle());
    paint(area.topLeft(), area.bottomLeft(), cell.leftBorder(), cell.leftBorderBrush(),
          cell.leftBorderStyle());
    paint(area.topRight(), area.bottomRight(), cell.rightBorder(), cell.rightBorderBrush(),
          cell.rightBorderStyle());
    paint(area.bottomLeft(), area.bottomRight(), cell.bottomBorder(), cell.bottomBorderBrush(),
          cell.bottomBorderStyle());
}

}  // namespace

void Band::Append(const Band& band) {
    const qreal top = height + band.spaceBefore;
    for (const Line& line : band.lines) {
        lines.emplace_back(line).top += top;
    }
    for (const Box& box : band.boxes) {
        boxes.emplace_back(box).area.translate(0, top);
    }
    height = top + band.height;
}

// This band keeps what is left over. It must hold at least one line and be too tall for the room.
// A longer paragraph keeps two lines back: of four lines of 300, a room of 1000 would take three,
// but the limit drops to 600 and two go.
Band Band::CutOff(qreal room) {
    qreal limit = room - padding;
    if (isParagraph && lines.size() > 3) {
        limit = std::min(limit, lines[lines.size() - 2].top);
    }
    const qreal firstTop = std::ranges::min(lines, {}, &Line::top).top;
    // Lines level with the topmost one go even if they do not fit, so that repeated cuts come to
    // an end. The cells of a row stand side by side, so the lines are not sorted by height, and a
    // stable split keeps those of one paragraph together.
    const auto rest = std::ranges::stable_partition(lines, [&](const Line& line) {
        return line.top + line.height <= limit + 0.01 || line.top == firstTop;
    });
    Band head{
        .spaceBefore = spaceBefore, .height = std::min(height, room), .lines = {lines.begin(), rest.begin()}};
    lines.erase(lines.begin(), rest.begin());

    // With a padding of 30 and the first remaining line at 930, the cut is at 900 and that line
    // ends up at 30.
    const qreal cut = lines.empty() ? height : std::ranges::min(lines, {}, &Line::top).top - padding;
    // A row instead keeps the height it was given, so that its borders reach down to the cut.
    if (isParagraph) {
        head.height = cut;
    }
    for (Box& box : boxes) {
        if (box.area.top() < head.height) {
            head.boxes.emplace_back(box).area.setBottom(std::min(box.area.bottom(), head.height));
        }
        box.area.translate(0, -cut);
        box.area.setTop(std::max<qreal>(box.area.top(), 0));
    }
    // A box that ends within the padding has no text left beside it, as with a short cell next to
    // a long one.
    std::erase_if(boxes, [&](const Box& box) { return box.area.bottom() <= padding; });
    for (Line& line : lines) {
        line.top -= cut;
    }
    height -= cut;
    return head;
}

void Band::Paint(QPainter& painter, qreal top, PageNumbers numbers) const {
    for (const Box& box : boxes) {
        if (box.format.background().style() != Qt::NoBrush) {
            painter.fillRect(box.area.translated(0, top), box.format.background());
        }
    }
    std::optional<ParagraphLayout> paragraph;
    QTextBlock laidOut;
    const QRectF clip = painter.clipBoundingRect().translated(0, -top);
    for (const Line& line : lines) {
        // One line height of slack on both sides allows for glyphs that reach out of their line.
        if (painter.hasClipping() &&
            (line.top - line.height > clip.bottom() || line.top + 2 * line.height < clip.top())) {
            continue;
        }
        // Lines of one paragraph follow each other, so it is laid out once for all of them.
        if (line.block != laidOut) {
            laidOut = line.block;
            paragraph.emplace(line.block, line.frame, numbers);
        }
        paragraph->PaintLine(painter, line.index, top + line.top);
    }
    // Last, so that no highlighted text covers them.
    for (const Box& box : boxes) {
        PaintBorders(painter, box.area.translated(0, top), box.format);
    }
}

void ForEachBand(const QTextDocument& text, const Frame& frame, PageNumbers numbers,
                 const std::function<void(Band)>& take, LineCache* cache) {
    // The position after the end of a paragraph lies inside the table that follows it; the cast
    // gives null for a frame of another kind.
    const auto tableAfter = [&](const QTextBlock& block) {
        return qobject_cast<const QTextTable*>(text.frameAt(block.position() + block.length()));
    };
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        const QTextTable* table = tableAfter(block);
        // Qt has a paragraph before every table. At the top of a page an empty one is not meant to be seen.
        const bool breaks = BreaksBefore(block.blockFormat());
        const bool hidden = table != nullptr && block.length() == 1 && (breaks || block == text.begin());
        if (!hidden) {
            take(ParagraphBand(block, frame, numbers, cache));
        }
        if (table == nullptr) {
            continue;
        }
        // A page break on the hidden paragraph passes to the table. Only the first row takes the
        // break and the space above.
        bool startsPage = BreaksBefore(table->format()) || (hidden && breaks);
        qreal space =
            std::max(table->format().topMargin(), block.blockFormat().bottomMargin()) * kTwipsPerPixel;
        TableBands(*table, frame, numbers, cache).ForEach([&](Band row) {
            row.startsPage = std::exchange(startsPage, false);
            row.spaceBefore = std::exchange(space, 0);
            take(std::move(row));
        });
        // This is the last block of the last cell, so the loop goes on with the paragraph behind
        // the table.
        block = text.findBlock(table->lastPosition());
    }
}

}  // namespace zq
