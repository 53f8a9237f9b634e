/*
 * Builds a shortcut menu at the moment it is asked for, shows it without waiting, and runs the
 * chosen bar as a command. choosingAt, shared by all menus, holds the menu's place while that
 * command runs.
 */
#include "ui/widgets/pop_menu.h"

#include <QAbstractScrollArea>
#include <QScopeGuard>

#include "ui/widgets/command.h"

namespace zq {

void PopMenu::Open(QWidget* owner, QPoint place, const Builder& build) {
    auto* menu = new PopMenu(owner, place);
    build(*menu);
    // An empty menu is not shown and so never closes, which leaves WA_DeleteOnClose no chance to
    // free it.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(place);
}

QAction* PopMenu::Bar(const QString& caption, Handler onChoice, bool enabled) {
    QAction* bar = addAction(caption);
    bar->setEnabled(enabled);
    connect(bar, &QAction::triggered, bar, [bar, onChoice = std::move(onChoice), at = place] {
        // The earlier place is put back on leaving, also by an exception, so a choice made during
        // another one does not erase the outer place.
        const auto before = std::exchange(choosingAt, at);
        const auto restore = qScopeGuard([&] { choosingAt = before; });
        RunCommand(bar, CommandName(bar->text()), onChoice);
    });
    return bar;
}

void PopMenu::BarFor(const QString& caption, QAbstractButton* button) {
    const auto press = [button] { button->click(); };
    Bar(caption, press, button->isEnabled() && !button->isHidden());
}

void SetPopMenu(QWidget* control, PopMenu::Builder build) {
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    const auto open = [control, build = std::move(build)](QPoint place) {
        // A scroll area reports the place in the coordinates of its viewport, not of the whole
        // control.
        const auto* area = qobject_cast<QAbstractScrollArea*>(control);
        PopMenu::Open(control, (area ? area->viewport() : control)->mapToGlobal(place), build);
    };
    QObject::connect(control, &QWidget::customContextMenuRequested, control, open);
}

}  // namespace zq
