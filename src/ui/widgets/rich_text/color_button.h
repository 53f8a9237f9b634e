#pragma once

#include <QToolButton>

namespace zq {

/// A swatch that offers the common colours, and any other through the colour dialog.
class ColorButton : public QToolButton {
    Q_OBJECT

public:
    /// Ink is for letters and lines, and black unless chosen; a fill can be absent.
    enum class Use { Ink, Fill };

    ColorButton(const char* name, Use use);

    /// No brush stands for no colour.
    [[nodiscard]] const QBrush& Brush() const { return brush; }
    void SetBrush(const QBrush& newBrush);

Q_SIGNALS:
    /// The user has chosen.
    void Picked(const QBrush& brush);

private:
    [[nodiscard]] QIcon Face() const;
    void Pick(const QBrush& picked);

    const Use use;
    QBrush brush;
};

}  // namespace zq
