#pragma once

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QSplitter>
#include <QTabWidget>

#include <vector>

// The inside of a window as one expression. The tab order follows the order in which controls are named.

namespace zq {

/// A control or a layout.
struct Piece {
    Piece() = default;
    Piece(QWidget* widget) : widget(widget) {}
    Piece(QLayout* layout) : layout(layout) {}

    QWidget* widget = nullptr;
    QLayout* layout = nullptr;
    int stretch = 0;
};

/// A piece with its label, or a page with its tab. An "&" marks the access key.
struct Captioned {
    QString caption;
    Piece piece;
};

/// Lets a piece take the room that is left over, in `shares` where several do.
[[nodiscard]] Piece Grow(Piece piece, int shares = 1);
/// Empty room that grows.
[[nodiscard]] Piece Gap();

[[nodiscard]] QBoxLayout* Across(const std::vector<Piece>& pieces);
[[nodiscard]] QBoxLayout* Down(const std::vector<Piece>& pieces);
/// One piece a line, behind aligned labels.
[[nodiscard]] QFormLayout* Labelled(const std::vector<Captioned>& lines);
[[nodiscard]] QGroupBox* Boxed(const QString& title, Piece content);
/// A page frame.
[[nodiscard]] QTabWidget* Pages(const QString& name, const std::vector<Captioned>& pages);
/// Panes whose border the user can drag; they start in the proportion of their Grow shares.
[[nodiscard]] QSplitter* Panes(Qt::Orientation orientation, const std::vector<Piece>& panes);
/// A piece as one widget without margins, to be hidden or disabled as a whole.
[[nodiscard]] QWidget* Panel(Piece content);

}  // namespace zq
