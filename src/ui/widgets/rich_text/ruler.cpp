/*
 * Draws an inch scale with markers for the indents and tab stops of the paragraph at the caret,
 * and turns mouse gestures into paragraph formatting. Outside a drag the markers are built afresh
 * from the sheet whenever they are needed, so the ruler keeps no formatting of its own. A press
 * copies them into the drag, moves change that copy alone, and the release hands it to Apply,
 * which writes to the document. Distances count in document units from the left margin of the
 * caret's column; PlaceOf and SnappedDistance convert them to and from ruler pixels.
 */
#include "ui/widgets/rich_text/ruler.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <ranges>

#include "ui/widgets/rich_text/text_commands.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {
namespace {

constexpr qreal kInch = TwipsToPixels(kTwipsPerInch);
constexpr qreal kSnap = kInch / 16;
// The indents cannot be dragged closer together than this, so that some room for text remains
// between them.
constexpr qreal kNarrowestLine = kInch / 4;
constexpr int kHeight = 24;
constexpr qreal kBandTop = 4;
constexpr qreal kBandBottom = kHeight - 4;
constexpr qreal kReach = 5;  ///< Half the width of a marker.

QTextOption::TabType NextKind(QTextOption::TabType kind) {
    switch (kind) {
        case QTextOption::LeftTab:
            return QTextOption::CenterTab;
        case QTextOption::CenterTab:
            return QTextOption::RightTab;
        case QTextOption::RightTab:
            return QTextOption::DelimiterTab;
        default:
            return QTextOption::LeftTab;
    }
}

}  // namespace

Ruler::Ruler(TextSheet& sheet, QWidget* parent) : QWidget(parent), sheet(sheet) {
    setObjectName("oTxRuler");
    setFixedHeight(kHeight);
    setToolTip(
        "Drag the indents. Click to set a tab, double-click it to change its kind, drag it off to remove it.");
    connect(&sheet, &TextSheet::CaretChanged, this, qOverload<>(&QWidget::update));
    connect(&sheet, &TextSheet::ViewChanged, this, qOverload<>(&QWidget::update));
}

qreal Ruler::PlaceOf(qreal distance) const {
    // Goes through global coordinates because the ruler and the sheet's viewport need not begin at
    // the same x.
    const qreal viewportLeft = mapFromGlobal(sheet.viewport()->mapToGlobal(QPointF())).x();
    return viewportLeft + sheet.ViewportX(sheet.CaretColumn().left + distance);
}

// The inverse of PlaceOf, rounded to sixteenths of an inch and kept within the column: 1.1 inches
// are 17.6 steps, which round to 18 and give 1.125 inches.
qreal Ruler::SnappedDistance(qreal place) const {
    const qreal distance = (place - PlaceOf(0)) * 100 / sheet.Zoom();
    // The inner max keeps the upper bound from falling below 0, for which std::clamp is undefined.
    return std::clamp(std::round(distance / kSnap) * kSnap, 0.0, std::max(sheet.CaretColumn().width, 0.0));
}

/// The three indents in the order of their kinds, then the tab stops.
std::vector<Ruler::Marker> Ruler::Markers() const {
    const QTextBlockFormat format = sheet.Cursor().blockFormat();
    // Kinds serve as indices into this list, so the order must match the enum. The first line is
    // stored relative to the left indent but shown from the margin: 0.5 inch with a text indent of
    // -0.25 puts its marker at 0.25.
    std::vector<Marker> markers{{Marker::FirstLine, format.leftMargin() + format.textIndent()},
                                {Marker::Left, format.leftMargin()},
                                {Marker::Right, sheet.CaretColumn().width - format.rightMargin()}};
    for (const QTextOption::Tab& tab : format.tabPositions()) {
        markers.push_back({Marker::Tab, tab.position, tab.type});
    }
    return markers;
}

std::optional<size_t> Ruler::MarkerAt(const std::vector<Marker>& markers, QPointF point) const {
    const bool upperHalf = point.y() < kHeight / 2.0;
    for (size_t index = 0; index < markers.size(); ++index) {
        const Marker& marker = markers[index];
        // First line and left indent often share one place, so the upper half of the ruler picks
        // the former and the lower half the latter. The other kinds can be grabbed on both halves.
        // The first match wins, which puts indents before tab stops.
        const bool onItsHalf =
            marker.kind == Marker::Left ? !upperHalf : marker.kind != Marker::FirstLine || upperHalf;
        if (onItsHalf && std::abs(PlaceOf(marker.distance) - point.x()) <= kReach) {
            return index;
        }
    }
    return std::nullopt;
}

void Ruler::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || sheet.IsReadOnly()) {
        return;
    }
    std::vector<Marker> markers = Markers();
    const qreal place = event->position().x();
    if (const auto held = MarkerAt(markers, event->position())) {
        drag = Drag{markers, *held};
    } else if (place > PlaceOf(0) && place < PlaceOf(sheet.CaretColumn().width)) {
        markers.push_back({Marker::Tab, SnappedDistance(place)});
        // Counts as changed from the start, so that a plain click sets the stop; an existing
        // marker needs a move before the release writes anything.
        drag = Drag{markers, markers.size() - 1, true};
    }
    update();
}

void Ruler::mouseMoveEvent(QMouseEvent* event) {
    if (!drag) {
        return;
    }
    std::vector<Marker>& markers = drag->markers;
    Marker& held = markers[drag->held];
    qreal distance = SnappedDistance(event->position().x());
    if (held.kind == Marker::Right) {
        // The right indent stops short of whichever reaches further, the first line or the rest of
        // the paragraph.
        const qreal start = std::max(markers[Marker::FirstLine].distance, markers[Marker::Left].distance);
        distance = std::max(distance, start + kNarrowestLine);
    } else if (held.kind != Marker::Tab) {
        distance = std::min(distance, markers[Marker::Right].distance - kNarrowestLine);
    }
    if (held.kind == Marker::Left) {
        // The first line travels with the left indent, but not beyond the margin: moving the left
        // from 0.5 to 0.75 inch takes a first line at 0.25 to 0.5. This needs the old
        // held.distance, so it must precede the assignment below.
        qreal& firstLine = markers[Marker::FirstLine].distance;
        firstLine = std::max(0.0, firstLine + distance - held.distance);
    }
    held.distance = distance;
    drag->changed = true;
    // With a height of 24, a tab stop counts as dragged off once the pointer is above -12 or below
    // 36. Moving back cancels the removal.
    drag->offTheRuler = held.kind == Marker::Tab && std::abs(event->position().y() - kHeight / 2.0) > kHeight;
    update();
}

void Ruler::mouseReleaseEvent(QMouseEvent* /*event*/) {
    // The drag is cleared before Apply, so that later repaints read the markers from the sheet
    // again.
    std::optional<Drag> ended = std::exchange(drag, std::nullopt);
    if (ended && ended->changed) {
        // Read before the erase below, after which the held index would name another marker or
        // none.
        const Marker::Kind kind = ended->markers[ended->held].kind;
        if (ended->offTheRuler) {
            ended->markers.erase(ended->markers.begin() + static_cast<std::ptrdiff_t>(ended->held));
        }
        Apply(ended->markers, kind);
    }
    update();
}

// Qt sends this in place of the second press, so no drag begins here and the new kind is written
// at once.
void Ruler::mouseDoubleClickEvent(QMouseEvent* event) {
    std::vector<Marker> markers = Markers();
    const auto hit = MarkerAt(markers, event->position());
    if (hit && markers[*hit].kind == Marker::Tab && !sheet.IsReadOnly()) {
        markers[*hit].tabType = NextKind(markers[*hit].tabType);
        Apply(markers, Marker::Tab);
    }
}

void Ruler::Apply(const std::vector<Marker>& markers, Marker::Kind changed) {
    // The map sorts the stops and leaves one per position. When a stop is dragged onto another,
    // the kind of the later one in the list stays.
    std::map<qreal, QTextOption::TabType> stops;
    // Skips the three indents, whose kinds come before Tab.
    for (const Marker& marker : markers | std::views::drop(Marker::Tab)) {
        stops[marker.distance] = marker.tabType;
    }
    QList<QTextOption::Tab> tabs;
    for (const auto& [position, kind] : stops) {
        tabs.emplace_back(position, kind, kind == QTextOption::DelimiterTab ? u'.' : QChar());
    }
    const qreal rightIndent = sheet.CaretColumn().width - markers[Marker::Right].distance;
    ChangeParagraphs(sheet.Cursor(), [&](QTextBlockFormat& format) {
        // Writes just the kind of setting that was dragged, so selected paragraphs keep their own
        // values for the rest. Left indent and first line go together, because the text indent is
        // relative to the left margin.
        if (changed == Marker::Tab) {
            format.setTabPositions(tabs);
        } else if (changed == Marker::Right) {
            format.setRightMargin(rightIndent);
        } else {
            format.setLeftMargin(markers[Marker::Left].distance);
            format.setTextIndent(markers[Marker::FirstLine].distance - markers[Marker::Left].distance);
        }
    });
}

void Ruler::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    PaintScale(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::vector<Marker> markers = drag ? drag->markers : Markers();
    for (size_t index = 0; index < markers.size(); ++index) {
        // A tab stop dragged off disappears at once, which shows what letting go will do.
        if (!drag || !drag->offTheRuler || index != drag->held) {
            PaintMarker(painter, markers[index]);
        }
    }
}

void Ruler::PaintScale(QPainter& painter) const {
    const TextSheet::Column column = sheet.CaretColumn();
    // Distances start at the column's margin, so the paper begins at a negative one.
    const qreal paperLeft = -column.left;
    const qreal paperRight = paperLeft + TwipsToPixels(sheet.Document().page.width);
    const auto placeOf = [&, origin = PlaceOf(0)](qreal distance) {
        return origin + distance * sheet.Zoom() / 100;
    };
    const auto band = [&](qreal from, qreal to) {
        return QRectF(QPointF(placeOf(from), kBandTop), QPointF(placeOf(to), kBandBottom));
    };
    painter.fillRect(band(paperLeft, paperRight), palette().window().color().darker(115));
    painter.fillRect(band(0, column.width), palette().base());

    QFont small = font();
    small.setPointSize(7);
    painter.setFont(small);
    painter.setPen(palette().color(QPalette::Shadow));
    // Ticks thin out as the sheet shrinks: every eighth of an inch from 75% up, every half from
    // 25%, and whole inches below that.
    const int eighthsPerTick = sheet.Zoom() < 25 ? 8 : sheet.Zoom() < 75 ? 4 : 1;
    // Starts one step inside the paper's edge: with a margin of one inch the first eighth is -8 +
    // 1 = -7. Numbers grow in both directions from the margin, hence the abs below.
    for (int eighth = qCeil(paperLeft * 8 / kInch) + 1; eighth * kInch / 8 < paperRight; ++eighth) {
        const qreal x = placeOf(eighth * kInch / 8);
        if (eighth % 8 == 0 && eighth != 0) {
            painter.drawText(QRectF(x - kHeight, 0, 2 * kHeight, kHeight), Qt::AlignCenter,
                             QString::number(std::abs(eighth / 8)));
        } else if (eighth % eighthsPerTick == 0) {
            const qreal half = eighth % 4 == 0 ? 3 : 1;
            painter.drawLine(QLineF(x, kHeight / 2.0 - half, x, kHeight / 2.0 + half));
        }
    }
}

void Ruler::PaintMarker(QPainter& painter, const Marker& marker) const {
    const qreal x = PlaceOf(marker.distance);
    const QColor colour = palette().color(sheet.IsReadOnly() ? QPalette::Dark : QPalette::Highlight);
    if (marker.kind != Marker::Tab) {
        // The first-line marker hangs from the top and the others stand on the bottom, in keeping
        // with the halves that MarkerAt tests.
        const qreal base = marker.kind == Marker::FirstLine ? 1 : kHeight - 1;
        const qreal tip = marker.kind == Marker::FirstLine ? base + 8 : base - 8;
        painter.setPen(colour.darker());
        painter.setBrush(colour);
        painter.drawPolygon(QPolygonF({{x - kReach, base}, {x + kReach, base}, {x, tip}}));
        return;
    }
    const qreal foot = kBandBottom - 1;
    painter.setPen(QPen(palette().color(QPalette::Text), 2));
    painter.drawLine(QLineF(x, foot - kReach, x, foot));
    // The foot points to where the text goes: right of a left tab, left of a right tab, both ways
    // for the others. A decimal tab gets a dot as well.
    painter.drawLine(QLineF(marker.tabType == QTextOption::LeftTab ? x : x - kReach, foot,
                            marker.tabType == QTextOption::RightTab ? x : x + kReach, foot));
    if (marker.tabType == QTextOption::DelimiterTab) {
        painter.drawPoint(QPointF(x + kReach - 1, foot - kReach + 1));
    }
}

}  // namespace zq
