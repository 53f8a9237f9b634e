/*
 * Gives the whole application one look: a style, a palette, a font and a window icon, which
 * ApplyLook installs together. The style changes a few answers of Qt's Fusion style and passes
 * other questions on to it. AppIcon serves both the style's message boxes and callers elsewhere,
 * and Tint recolours a single widget on top of the common palette.
 */
#include "ui/widgets/look.h"

#include <QApplication>
#include <QProxyStyle>
#include <QWidget>

namespace zq {
namespace {

class HouseStyle final : public QProxyStyle {
public:
    // Naming the base style keeps the look from following the platform's own.
    HouseStyle() : QProxyStyle("Fusion") {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
            // Layouts without a spacing of their own ask the style for it.
            case PM_LayoutHorizontalSpacing:
            case PM_LayoutVerticalSpacing:
                return kControlSpacing;
            case PM_MessageBoxIconSize:
                return 36;
            default:
                return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QIcon standardIcon(StandardPixmap picture, const QStyleOption* option,
                       const QWidget* widget) const override {
        switch (picture) {
            case SP_MessageBoxCritical:
                return AppIcon("stop");
            case SP_MessageBoxWarning:
                return AppIcon("exclamation");
            case SP_MessageBoxQuestion:
                return AppIcon("question");
            case SP_MessageBoxInformation:
                return AppIcon("information");
            default:
                return QProxyStyle::standardIcon(picture, option, widget);
        }
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* details) const override {
        switch (hint) {
            // Zero switches these off: a combo box drops a plain list, dialog buttons carry no
            // icons, disabled text has no etched shadow, and items need more than a single click
            // to activate.
            case SH_ComboBox_Popup:
            case SH_DialogButtonBox_ButtonsHaveIcons:
            case SH_EtchDisabledText:
            case SH_ItemView_ActivateItemOnSingleClick:
                return 0;
            default:
                return QProxyStyle::styleHint(hint, option, widget, details);
        }
    }
};

QPalette HousePalette() {
    const QColor window(0xf3, 0xf4, 0xf6);
    const QColor text(0x1c, 0x24, 0x30);
    QPalette palette(window, window);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, text);
        // Must follow the line above, which sets the colour for all states, disabled included.
        // Base below depends on the same order.
        palette.setColor(QPalette::Disabled, role, QColor(0x86, 0x8d, 0x97));
    }
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    palette.setColor(QPalette::AlternateBase, QColor(0xf6, 0xf8, 0xfb));
    palette.setColor(QPalette::Dark, QColor(0x9a, 0xa5, 0xb4));
    palette.setColor(QPalette::Highlight, kAccentColor);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, kAccentColor);
    palette.setColor(QPalette::PlaceholderText, QColor(0x9a, 0xa1, 0xab));
    return palette;
}

}  // namespace

void ApplyLook() {
    // The application takes ownership of the style.
    QApplication::setStyle(new HouseStyle);
    QApplication::setPalette(HousePalette());
    // The second family is used where the first is not installed.
    QApplication::setFont(QFont(QStringList{"Segoe UI", "Liberation Sans"}, 10));
    QApplication::setWindowIcon(AppIcon("tariff"));
}

QIcon AppIcon(const QString& name) {
    // The name "stop" becomes ":/icons/stop.svg", a path in the program's compiled-in resources.
    return QIcon(":/icons/" + name + ".svg");
}

void Tint(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    // Works on a copy, so the widget's other colours stay. The new one applies to the enabled and
    // the disabled state alike.
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

}  // namespace zq
