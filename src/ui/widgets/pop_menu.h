#pragma once

#include <QMenu>

#include <optional>

#include "ui/widgets/controls.h"

namespace zq {

/// A menu that is built each time it opens, so that its bars fit the moment.
class PopMenu final : public QMenu {
public:
    using Builder = std::function<void(PopMenu&)>;

    /// Opens a menu at a place on the screen and returns at once. A menu without bars does not open.
    static void Open(QWidget* owner, QPoint place, const Builder& build);
    /// While the choice of a bar is being carried out, where on the screen its menu opened, for the pop-ups
    /// that open there. Nothing at other times.
    [[nodiscard]] static std::optional<QPoint> ChoosingAt() { return choosingAt; }

    QAction* Bar(const QString& caption, Handler onChoice, bool enabled = true);
    /// A bar that presses a button, and is offered whenever that button is.
    void BarFor(const QString& caption, QAbstractButton* button);
    void Separator() { addSeparator(); }

private:
    PopMenu(QWidget* owner, QPoint place) : QMenu(owner), place(place) {}

    const QPoint place;
    static inline std::optional<QPoint> choosingAt;
};

/// Gives a control a shortcut menu, for the right mouse button and the menu key.
void SetPopMenu(QWidget* control, PopMenu::Builder build);

}  // namespace zq
