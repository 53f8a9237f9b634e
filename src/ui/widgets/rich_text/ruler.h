#pragma once

#include <QTextBlockFormat>
#include <QWidget>

#include <optional>
#include <vector>

namespace zq {

class TextSheet;

/// The inch scale above a sheet, on which the indents and tab stops of the selected paragraphs are dragged.
/// A click on the scale sets a tab stop, a double click changes its kind, dragging it off removes it.
class Ruler : public QWidget {
    Q_OBJECT

public:
    explicit Ruler(TextSheet& sheet, QWidget* parent = nullptr);

    /// The place on the ruler that lies a distance, in the document's units, right of the left margin.
    [[nodiscard]] qreal PlaceOf(qreal distance) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct Marker {
        enum Kind { FirstLine, Left, Right, Tab } kind;
        qreal distance;  ///< From the left margin.
        QTextOption::TabType tabType = QTextOption::LeftTab;
    };
    struct Drag {
        std::vector<Marker> markers;
        size_t held;
        bool changed = false;
        bool offTheRuler = false;
    };

    [[nodiscard]] std::vector<Marker> Markers() const;
    [[nodiscard]] std::optional<size_t> MarkerAt(const std::vector<Marker>& markers, QPointF point) const;
    [[nodiscard]] qreal SnappedDistance(qreal place) const;
    void Apply(const std::vector<Marker>& markers, Marker::Kind changed);
    void PaintScale(QPainter& painter) const;
    void PaintMarker(QPainter& painter, const Marker& marker) const;

    TextSheet& sheet;
    std::optional<Drag> drag;
};

}  // namespace zq
