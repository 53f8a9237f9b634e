#pragma once

#include <QToolButton>

namespace zq {

/// A swatch that offers the common colours, and any other through the colour dialog.
class ColorButton : public QToolButton {
    Q_OBJECT

public:
    /// `none` names the choice of no colour, such as "Automatic".
    ColorButton(const char* name, const QString& none, QWidget* parent = nullptr);

    /// No brush stands for no colour.
    [[nodiscard]] const QBrush& Brush() const { return brush; }
    void SetBrush(const QBrush& newBrush);

Q_SIGNALS:
    /// The user has chosen.
    void Picked(const QBrush& brush);

private:
    void Pick(const QBrush& picked);

    QBrush brush;
};

}  // namespace zq
