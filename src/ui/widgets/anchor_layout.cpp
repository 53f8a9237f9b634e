#include "ui/widgets/anchor_layout.h"

#include <QWidget>

#include "ui/widgets/look.h"

namespace zq {
namespace {

/// Where a control that was designed at `place` stands once its parent has grown by `growth`.
QRect Reposition(QRect place, Anchoring anchoring, QSize growth) {
    if (anchoring.lStretchV) {
        place.setHeight(place.height() + growth.height());
    } else if (!anchoring.lTopRef) {
        place.translate(0, growth.height());
    }
    if (anchoring.lStretchH) {
        place.setWidth(place.width() + growth.width());
    } else if (!anchoring.lLeftRef) {
        place.translate(anchoring.lCenterRef ? growth.width() / 2 : growth.width(), 0);
    }
    return place;
}

}  // namespace

AnchorLayout::AnchorLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
    setSpacing(kWindowMargin);
}

AnchorLayout::~AnchorLayout() {
    for (const Anchored& piece : pieces) {
        delete piece.item;
    }
}

void AnchorLayout::Add(QWidget* control, Anchoring anchoring) {
    addWidget(control);
    pieces.back().anchoring = anchoring;
}

void AnchorLayout::SetDesignSize(QSize size) {
    designSize = size;
    invalidate();
}

QLayoutItem* AnchorLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? pieces[index].item : nullptr;
}

QLayoutItem* AnchorLayout::takeAt(int index) {
    QLayoutItem* item = itemAt(index);
    if (item) {
        pieces.erase(pieces.begin() + index);
    }
    return item;
}

int AnchorLayout::DesignWidth() const {
    int width = designSize.shrunkBy(contentsMargins()).width();
    for (const auto& [item, anchoring] : pieces) {
        const bool yields = anchoring.lStretchH && designSize.width() > 0;
        width = std::max(width, (yields ? item->minimumSize() : item->sizeHint()).width());
    }
    return width;
}

int AnchorLayout::LeastHeight(const Anchored& piece, int width) const {
    const QLayoutItem& item = *piece.item;
    if (piece.anchoring.lStretchV && designSize.height() > 0) {
        return item.minimumSize().height();
    }
    return item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
}

int AnchorLayout::StackHeight(int width) const {
    int height = -spacing();
    for (const Anchored& piece : pieces) {
        if (!piece.item->isEmpty()) {
            height += LeastHeight(piece, width) + spacing();
        }
    }
    return height;
}

QSize AnchorLayout::sizeHint() const {
    const int width = DesignWidth();
    return QSize(width, StackHeight(width)).grownBy(contentsMargins()).expandedTo(designSize);
}

void AnchorLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect room = rect.marginsRemoved(contentsMargins());
    const int designWidth = DesignWidth();
    const QSize growth = room.size() - QSize(designWidth, StackHeight(designWidth));

    int top = room.top();
    for (const Anchored& piece : pieces) {
        if (piece.item->isEmpty()) {
            continue;
        }
        const Anchoring anchoring = piece.anchoring;
        const int width = anchoring.lStretchH ? designWidth : piece.item->sizeHint().width();
        const int indent = anchoring.lLeftRef ? 0 : (designWidth - width) / (anchoring.lCenterRef ? 2 : 1);
        const QRect place(room.left() + indent, top, width, LeastHeight(piece, designWidth));
        piece.item->setGeometry(Reposition(place, anchoring, growth));
        top += place.height() + spacing();
    }
}

}  // namespace zq
