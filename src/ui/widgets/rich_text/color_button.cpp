/*
 * Offers colours in a menu and shows the current one as the button's icon. A choice goes through
 * Pick, which stores the brush and sends Picked. SetBrush stores and redraws without a signal, so
 * code can show a text's colour without setting off a change.
 */
#include "ui/widgets/rich_text/color_button.h"

#include <QColorDialog>
#include <QMenu>
#include <QPainter>

namespace zq {
namespace {

constexpr std::pair<const char*, QRgb> kCommonColors[] = {
    {"Black", 0x000000}, {"Gray", 0x808080},   {"Light Gray", 0xd9d9d9}, {"White", 0xffffff},
    {"Red", 0xff0000},   {"Maroon", 0x800000}, {"Orange", 0xff9900},     {"Yellow", 0xffff00},
    {"Green", 0x008000}, {"Blue", 0x0000ff},   {"Navy", 0x000080},       {"Purple", 0x800080},
};

QIcon Swatch(const QBrush& brush) {
    QPixmap swatch(32, 32);
    swatch.fill(Qt::white);
    QPainter painter(&swatch);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::darkGray, 3));
    painter.setBrush(brush);
    painter.drawRect(swatch.rect());
    // Without a brush the square stays white; the diagonal tells it from a white fill.
    if (brush.style() == Qt::NoBrush) {
        painter.drawLine(swatch.rect().bottomLeft(), swatch.rect().topRight());
    }
    painter.end();
    return swatch;
}

}  // namespace

ColorButton::ColorButton(const char* name, Use use) : use(use) {
    setObjectName(name);
    setPopupMode(InstantPopup);
    setIcon(Face());
    setMenu(new QMenu(this));
    if (use == Use::Fill) {
        menu()->addAction(Swatch({}), "None", this, [this] { Pick({}); });
    }
    for (const auto& [caption, rgb] : kCommonColors) {
        // QColor ignores the alpha byte of a QRgb, so these values without one come out opaque.
        const QColor color(rgb);
        menu()->addAction(Swatch(color), caption, this, [this, color] { Pick(color); });
    }
    menu()->addSeparator();
    menu()->addAction("More Colors...", this, [this] {
        if (const QColor color = QColorDialog::getColor(brush.color(), this); color.isValid()) {
            Pick(color);
        }
    });
}

void ColorButton::SetBrush(const QBrush& newBrush) {
    // Redraws just when the brush differs, which keeps repeated calls with the same colour cheap.
    if (std::exchange(brush, newBrush) != newBrush) {
        setIcon(Face());
    }
}

QIcon ColorButton::Face() const {
    if (use == Use::Fill) {
        return Swatch(brush);
    }
    QPixmap face(32, 32);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    QFont letter = font();
    letter.setPixelSize(26);
    painter.setFont(letter);
    painter.drawText(QRect(0, 0, 32, 24), Qt::AlignCenter, "A");
    // The letter keeps to the upper 24 pixels and the bar fills rows 25 to 31. A brush that was
    // never set has the colour black, and so does the bar.
    painter.fillRect(QRect(2, 25, 28, 7), brush.color());
    painter.end();
    return face;
}

void ColorButton::Pick(const QBrush& picked) {
    SetBrush(picked);
    Q_EMIT Picked(picked);
}

}  // namespace zq
