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
    /// Where on the screen the last menu opened, for the pop-ups that its bars open there.
    [[nodiscard]] static std::optional<QPoint> LastPlace() { return lastPlace; }

    QAction* Bar(const QString& caption, Handler onChoice, bool enabled = true);
    /// A bar that presses a button, and is offered whenever that button is.
    void BarFor(const QString& caption, QAbstractButton* button);
    void Separator() { addSeparator(); }

private:
    explicit PopMenu(QWidget* owner) : QMenu(owner) {}

    static inline std::optional<QPoint> lastPlace;
};

/// Gives a control a shortcut menu, for the right mouse button and the menu key.
void SetPopMenu(QWidget* control, PopMenu::Builder build);

}  // namespace zq
