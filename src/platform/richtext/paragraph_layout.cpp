/*
 * Shapes one paragraph in twips outside its document, to measure and paint its lines and to turn
 * cursor positions into places and back. On construction ReadText copies the text with page
 * numbers filled in and blanks for pictures, and BreakLines then breaks and measures it. The other
 * methods address the finished lines by index; the layout has one set of tab stops for all of
 * them, so each method sets those of its line before using it. LineCache keeps just the measured
 * lines, for text that is measured again and again.
 */
#include "platform/richtext/paragraph_layout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextList>

#include "platform/richtext/document.h"
#include "platform/richtext/list_numbers.h"

namespace zq {
namespace {

constexpr int kTwipsPerPoint = 20;
// Applies even where the indents use up the frame, and is also the least distance between default
// tab stops.
constexpr qreal kNarrowestLine = 10 * kTwipsPerPoint;

// The layout's unit is the twip, so sizes become pixel sizes in twips: 12 points give 240. The
// least is 1, because Qt refuses a pixel size of zero. Without hinting, glyph widths do not depend
// on the device's resolution.
QFont PrintFont(const QTextCharFormat& format, const QTextDocument& text) {
    QFont font = format.font().resolve(text.defaultFont());
    const qreal size =
        font.pixelSize() > 0 ? font.pixelSize() * kTwipsPerPixel : font.pointSizeF() * kTwipsPerPoint;
    font.setPixelSize(std::max(1, qRound(size)));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(DefaultFont().styleStrategy());
    return font;
}

// The font already has its final size, so the format's own size and relative step must not act
// beside it.
QTextCharFormat PrintFormat(QTextCharFormat format, const QFont& font) {
    format.clearProperty(QTextFormat::FontPointSize);
    format.clearProperty(QTextFormat::FontSizeAdjustment);
    format.setFont(font);
    return format;
}

// Without both a width and a height in the format, the picture's own pixels count. A picture is
// shrunk but not enlarged: 12000 by 6000 in a room of 9000 by 13000 becomes 9000 by 4500.
QSizeF PictureSize(const QTextImageFormat& picture, QSizeF room) {
    QSizeF size(picture.width(), picture.height());
    if (size.isEmpty()) {
        size = QImage::fromData(PictureBytes(picture)).size();
    }
    size *= kTwipsPerPixel;
    return size.boundedTo(room) == size ? size : size.scaled(room, Qt::KeepAspectRatio);
}

}  // namespace

ParagraphLayout::ParagraphLayout(const QTextBlock& block, const Frame& frame, PageNumbers numbers)
    : block(block), format(block.blockFormat()), frame(frame) {
    QTextOption option(format.alignment());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    ReadText(numbers);
    BreakLines();
}

void ParagraphLayout::ReadText(PageNumbers numbers) {
    const QTextDocument& document = *block.document();
    QString text;
    QList<QTextLayout::FormatRange> ranges;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat characters = it.fragment().charFormat();
        QString piece = it.fragment().text();
        QFont font = PrintFont(characters, document);
        // Done before the ranges are counted, since a number may be longer or shorter than its
        // mark.
        if (const PageField field = PageFieldOf(characters); field != PageField::None) {
            piece.replace(kPageFieldMark,
                          QString::number(field == PageField::PageNumber ? numbers.page : numbers.count));
        }
        if (characters.isImageFormat()) {
            // A layout outside a document knows no objects, so a blank as wide as the picture stands in.
            const QSizeF size = PictureSize(characters.toImageFormat(), {frame.width, frame.height * 0.95});
            // Equal pictures in a row can form one fragment, with one character for each.
            for (int i = 0; i < piece.size(); ++i) {
                pictures.push_back({static_cast<int>(text.size()) + i, size, characters.toImageFormat()});
            }
            piece.fill(QChar::Nbsp);
            font.setPixelSize(2);  // The least of which a superscript leaves anything.
            // The spacing makes up the picture's width, less one twip for the tiny blank itself.
            font.setLetterSpacing(QFont::AbsoluteSpacing, size.width() - 1);
        }
        ranges.append(
            {static_cast<int>(text.size()), static_cast<int>(piece.size()), PrintFormat(characters, font)});
        text += piece;
    }
    hasTabs = text.contains('\t');
    // The layout's font also serves an empty line and the list label. With no text at the start to
    // take it from, the paragraph's own character format gives it.
    const bool byMark = ranges.empty() || block.begin().fragment().charFormat().isImageFormat();
    // Only the face and size: whatever else this font had would show through every fragment.
    const QFont first =
        PrintFont(byMark ? block.charFormat() : block.begin().fragment().charFormat(), document);
    QFont plain = PrintFont({}, document);
    plain.setFamilies(first.families());
    plain.setPixelSize(first.pixelSize());
    layout.setFont(plain);
    layout.setText(text);
    layout.setFormats(ranges);
}

void ParagraphLayout::BreakLines() {
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Must precede the line's width, since setting that fits the text and uses the tab stops.
        SetTabsFor(lines.size());
        const qreal width = frame.width - Indent(lines.size()) - format.rightMargin() * kTwipsPerPixel;
        line.setLineWidth(std::max(width, kNarrowestLine));
        lines.push_back(Measure(line));
    }
    layout.endLayout();
}

// With a natural height of 300 and a descent of 60, spacing of 150 percent gives a height of 450
// and a baseline at 240; a set height of 450 puts the baseline at 390.
ParagraphLayout::Line ParagraphLayout::Measure(const QTextLine& line) const {
    const qreal natural = line.ascent() + line.descent() + std::max<qreal>(line.leading(), 0);
    qreal height = format.lineHeight(natural, kTwipsPerPixel);
    // Proportional spacing opens up below the text; a set height keeps the text at its foot.
    const bool opensBelow =
        format.lineHeightType() == QTextBlockFormat::ProportionalHeight && height > natural;
    qreal baseline = (opensBelow ? natural : height) - line.descent();
    for (const Picture& picture : pictures) {
        if (picture.index >= line.textStart() && picture.index < line.textStart() + line.textLength()) {
            // Pictures stand on the baseline. One of 1000 on a baseline at 240 lowers it by 760
            // and makes the line as much taller, so the room below stays; a second one of 900 then
            // adds nothing.
            const qreal rise = std::max<qreal>(picture.size.height() - baseline, 0);
            baseline += rise;
            height += rise;
        }
    }
    return {line.textStart(), height, baseline};
}

qreal ParagraphLayout::Indent(size_t line) const {
    const int steps =
        format.indent() + (block.textList() != nullptr ? block.textList()->format().indent() : 0);
    return (format.leftMargin() + steps * kIndentStep + (line == 0 ? format.textIndent() : 0)) *
           kTwipsPerPixel;
}

/// Qt measures tab stops from the start of the line, whereas ours count from the frame's edge.
void ParagraphLayout::SetTabsFor(size_t line) {
    if (!hasTabs) {
        return;
    }
    QList<QTextOption::Tab> tabs = format.tabPositions();
    for (QTextOption::Tab& tab : tabs) {
        tab.position *= kTwipsPerPixel;
    }
    // The edge of the later lines acts as a tab stop, so that a tab after a hanging start lines up
    // with them.
    if (format.textIndent() < 0) {
        tabs.append({Indent(1), QTextOption::LeftTab});
    }
    std::ranges::stable_sort(tabs, {}, &QTextOption::Tab::position);
    const qreal step =
        std::max(block.document()->defaultTextOption().tabStopDistance() * kTwipsPerPixel, kNarrowestLine);
    // Default stops begin beyond the last one set: with a step of 720 and a last stop at 1000, the
    // next is at 1440.
    const int firstDefault = tabs.empty() ? 1 : static_cast<int>(tabs.back().position / step) + 1;
    for (int stop = std::max(firstDefault, 0); stop * step < frame.width; ++stop) {
        tabs.append({stop * step, QTextOption::LeftTab});
    }
    for (QTextOption::Tab& tab : tabs) {
        // A stop at 1440 lies 1080 from the start of a line indented by 360.
        tab.position -= Indent(line);
    }
    QTextOption option = layout.textOption();
    option.setTabs(tabs);
    option.setTabStopDistance(step);
    layout.setTextOption(option);
}

void ParagraphLayout::PaintLine(QPainter& painter, size_t index, qreal top) {
    // A paragraph measured with wide page numbers can have more lines than with the real ones; the
    // surplus stays blank.
    if (index >= lines.size()) {
        return;
    }
    const QTextLine line = layout.lineAt(static_cast<int>(index));
    const QPointF start(frame.left + Indent(index), top + lines[index].baseline);
    SetTabsFor(index);
    painter.setPen(Qt::black);
    if (index == 0 && block.textList() != nullptr) {
        // The first character's place includes the shift of centred or right-aligned text, so the
        // label moves along.
        PaintListLabel(painter, start + QPointF(line.cursorToX(0), 0));
    }
    line.draw(&painter, start - QPointF(0, line.ascent()));
    for (const Picture& picture : pictures) {
        if (layout.lineForTextPosition(picture.index).lineNumber() == line.lineNumber()) {
            const QPointF corner = start + QPointF(line.cursorToX(picture.index), -picture.size.height());
            painter.drawImage(QRectF(corner, picture.size), QImage::fromData(PictureBytes(picture.format)));
        }
    }
}

// A position outside the line gives the nearer end of it. The result counts from the same edge as
// the frame's left.
qreal ParagraphLayout::PlaceOf(size_t line, int position) {
    line = std::min(line, lines.size() - 1);
    SetTabsFor(line);
    const QTextLine shaped = layout.lineAt(static_cast<int>(line));
    const int index =
        std::clamp(position - block.position(), shaped.textStart(), shaped.textStart() + shaped.textLength());
    return frame.left + Indent(line) + shaped.cursorToX(index);
}

int ParagraphLayout::PositionAt(size_t line, qreal x) {
    line = std::min(line, lines.size() - 1);
    SetTabsFor(line);
    const int index = layout.lineAt(static_cast<int>(line)).xToCursor(x - frame.left - Indent(line));
    // The cursor position at which the next line starts is shown there, so in any line but the
    // last the furthest place is one step before it.
    const int last = line + 1 < lines.size() ? layout.previousCursorPosition(lines[line + 1].start) : index;
    return block.position() + std::min({index, last, block.length() - 1});
}

void ParagraphLayout::PaintListLabel(QPainter& painter, QPointF textStart) const {
    const QString label = ShownLabel(block);
    painter.setFont(layout.font());
    // The label hangs to the left of the text with a gap two blanks wide.
    painter.drawText(textStart - QPointF(QFontMetricsF(layout.font()).horizontalAdvance(label + "  "), 0),
                     label);
}

// Only the room is compared. Changed text is noticed only after Forget, and other page numbers do
// not renew an entry, so one cache should be used with the same numbers throughout.
const std::vector<ParagraphLayout::Line>& LineCache::LinesOf(const QTextBlock& block, const Frame& frame,
                                                             PageNumbers numbers) {
    Entry& entry = entries[block.fragmentIndex()];
    if (const QSizeF room(frame.width, frame.height); entry.room != room) {
        entry = {room, ParagraphLayout(block, frame, numbers).Lines()};
    }
    return entry.lines;
}

// Covers the block that holds the first position up to the one that holds the last, both included.
void LineCache::Forget(const QTextDocument& text, int from, int to) {
    for (QTextBlock block = text.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        entries.erase(block.fragmentIndex());
    }
}

}  // namespace zq
