/*
 * Turns lists of pieces into nested Qt layouts, so that a window can be written as one expression.
 * The functions return objects without a parent; ownership passes to Qt when a result is put into
 * an outer layout or set on a widget, so each result must be used once. Boxed, Pages and Panel
 * share Filled, which gives a widget its content.
 */
#include "ui/widgets/layouts.h"

#include <QLabel>

namespace zq {
namespace {

QBoxLayout* Line(QBoxLayout::Direction direction, const std::vector<Piece>& pieces) {
    auto* line = new QBoxLayout(direction);
    for (const Piece& piece : pieces) {
        if (piece.widget) {
            line->addWidget(piece.widget, piece.stretch);
        } else if (piece.layout) {
            line->addLayout(piece.layout, piece.stretch);
        } else {
            // A piece with neither widget nor layout is a gap.
            line->addStretch(piece.stretch);
        }
    }
    return line;
}

template <class Widget>
Widget* Filled(Widget* widget, Piece content) {
    // setLayout needs a layout, so a single control is first wrapped in a column of its own.
    widget->setLayout(content.layout ? content.layout : Down({content}));
    return widget;
}

}  // namespace

Piece Grow(Piece piece, int shares) {
    piece.stretch = shares;
    return piece;
}

Piece Gap() {
    return Grow({});
}

QBoxLayout* Across(const std::vector<Piece>& pieces) {
    return Line(QBoxLayout::LeftToRight, pieces);
}

QBoxLayout* Down(const std::vector<Piece>& pieces) {
    return Line(QBoxLayout::TopToBottom, pieces);
}

QFormLayout* Labelled(const std::vector<Captioned>& lines) {
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    for (const auto& [caption, piece] : lines) {
        auto* label = new QLabel(caption);
        if (piece.widget) {
            label->setBuddy(piece.widget);
            form->addRow(label, piece.widget);
        } else {
            // An access key works through the label's buddy, here the first control of the layout.
            // The layout must hold at least one item, and a Gap cannot stand on a labelled line.
            label->setBuddy(piece.layout->itemAt(0)->widget());
            form->addRow(label, piece.layout);
        }
    }
    return form;
}

QGroupBox* Boxed(const QString& title, Piece content) {
    return Filled(new QGroupBox(title), content);
}

QTabWidget* Pages(const QString& name, const std::vector<Captioned>& pages) {
    auto* frame = new QTabWidget;
    frame->setObjectName(name);
    for (const auto& [caption, content] : pages) {
        frame->addTab(Filled(new QWidget, content), caption);
    }
    return frame;
}

QSplitter* Panes(Qt::Orientation orientation, const std::vector<Piece>& panes) {
    // Sizes far beyond any window's are scaled down in proportion.
    constexpr int kShare = 10000;
    auto* splitter = new QSplitter(orientation);
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(8);
    QList<int> sizes;
    for (const Piece& pane : panes) {
        // A splitter takes widgets only, so a layout is wrapped in a panel.
        splitter->addWidget(pane.widget ? pane.widget : Panel(pane));
        // A piece without Grow counts as one share. Shares of 3 and 1 ask for 30000 and 10000; in
        // 1208 pixels, less the handle's 8, they start at 900 and 300.
        sizes << std::max(pane.stretch, 1) * kShare;
    }
    splitter->setSizes(sizes);
    return splitter;
}

QWidget* Panel(Piece content) {
    QWidget* panel = Filled(new QWidget, content);
    // Otherwise the content would stand indented against its neighbours.
    panel->layout()->setContentsMargins({});
    return panel;
}

}  // namespace zq
