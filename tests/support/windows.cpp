/*
 * Finds controls by object name and sends them the input that a user's action would cause. Most
 * actions go through Reach, which turns to the right page and refuses a control that is disabled
 * or hidden; rows are found through CellWith, and menus are read through ReadAndClose. A step that
 * cannot be done throws. DialogScript works from an event filter instead, and turns what its steps
 * throw into test failures, so that nothing is thrown through Qt's event loop.
 */
#include "support/windows.h"

#include <QApplication>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include "ui/widgets/application.h"

namespace zq {
namespace {

[[noreturn]] void Fail(const QString& reason) {
    throw std::runtime_error(reason.toStdString());
}

// Drops the mark of the access key and the shortcut after a tab: "&Save\tCtrl+S" becomes "Save".
// Of a doubled "&&", which stands for a real ampersand, one is kept.
QString WithoutAccessKey(QString caption) {
    return caption.remove(QRegularExpression("&(?!&)|\t.*"));
}

// Finds a control and turns every enabled tab page around it to the front, from the innermost
// outwards. A control on a disabled page stays hidden, and so fails the check at the end.
template <class Control = QWidget>
Control& Reach(QWidget& window, const QString& name) {
    auto& control = Find<Control>(window, name);
    for (QWidget* page = &control; page != &window; page = page->parentWidget()) {
        // A QTabWidget keeps its pages in an inner stacked widget, so the frame is two parents
        // above the page.
        auto* frame = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
        if (frame && frame->indexOf(page) >= 0 && page->isEnabled()) {
            frame->setCurrentWidget(page);
        }
    }
    // isVisibleTo() asks whether the control would show if the window did, so the window itself
    // need not be on screen.
    if (!control.isEnabled() || !control.isVisibleTo(&window)) {
        Fail("The user cannot reach " + name);
    }
    return control;
}

void CollectRows(const QAbstractItemModel& model, const QModelIndex& parent, QModelIndexList& rows) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        rows << model.index(row, 0, parent);
        if (model.hasChildren(rows.back())) {
            // The index is copied because the recursion appends to `rows`, which may move its
            // elements and leave a reference to the last one dangling.
            CollectRows(model, QModelIndex(rows.back()), rows);
        }
    }
}

// A tree may read a branch only when it is opened, as the user opens it with its arrow.
void OpenBranches(QAbstractItemView& view, const QModelIndex& parent = {}) {
    auto* tree = qobject_cast<QTreeView*>(&view);
    if (!tree) {
        return;
    }
    const QAbstractItemModel& model = *view.model();
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        if (model.hasChildren(child)) {
            tree->expand(child);
            OpenBranches(view, child);
        }
    }
}

QModelIndexList RowsOf(const QAbstractItemModel& model) {
    QModelIndexList rows;
    CollectRows(model, {}, rows);
    return rows;
}

// An exact match anywhere wins over an earlier partial one: with rows "Section 10" and "Section
// 1", the text "Section 1" gives the second. Without an exact match, the first cell that contains
// the text is taken.
QModelIndex CellWith(const QAbstractItemModel& model, const QString& text) {
    QModelIndex partial;
    for (const QModelIndex& row : RowsOf(model)) {
        for (int column = 0; column < model.columnCount(row.parent()); ++column) {
            const QModelIndex cell = row.siblingAtColumn(column);
            if (cell.data().toString() == text) {
                return cell;
            }
            if (!partial.isValid() && cell.data().toString().contains(text)) {
                partial = cell;
            }
        }
    }
    if (!partial.isValid()) {
        Fail("No row shows " + text);
    }
    return partial;
}

QPoint ScrollTo(QAbstractItemView& view, const QModelIndex& cell) {
    // Layout work that is still waiting would move the cell after its place was measured.
    Settle();
    view.scrollTo(cell);
    // Only the visible part counts: the middle of a cell 1000 wide in a viewport 400 wide would
    // lie outside it, where a click misses.
    return view.visualRect(cell).intersected(view.viewport()->rect()).center();
}

void CollectEnabledBars(QWidget& widget, QList<QAction*>& bars) {
    // A menu may fill itself or enable its bars when it is about to show, so a menu that is not
    // open gets the signal by hand. One that is open has had it already.
    if (auto* menu = qobject_cast<QMenu*>(&widget); menu && !menu->isVisible()) {
        Q_EMIT menu->aboutToShow();
    }
    for (QAction* bar : widget.actions()) {
        if (!bar->isEnabled() || !bar->isVisible() || bar->isSeparator()) {
            continue;
        }
        // A bar with a submenu is replaced by the submenu's own bars. When it is disabled, the
        // check above has left out all that lies below it.
        if (bar->menu()) {
            CollectEnabledBars(*bar->menu(), bars);
        } else {
            bars << bar;
        }
    }
}

QList<QAction*> ReadAndClose(QWidget& menu) {
    QList<QAction*> bars;
    CollectEnabledBars(menu, bars);
    // A shortcut menu is a window of its own, while a menu bar inside a window is not and stays in
    // view.
    if (menu.isWindow()) {
        // Hidden, not closed: closing would delete it under a bar that opens a dialog.
        menu.hide();
    }
    return bars;
}

}  // namespace

void Settle() {
    QCoreApplication::processEvents();
}

void Click(QWidget& window, const QString& name) {
    auto& button = Reach<QAbstractButton>(window, name);
    // click() does not move the focus as a mouse does. Moving it lets the box that had it react to
    // being left, before the button acts.
    if (button.focusPolicy() & Qt::ClickFocus) {
        button.setFocus();
    }
    // As a real click would, it passes the guard that every event passes.
    static_cast<Application*>(qApp)->Guard([&] { button.click(); });
}

void Type(QWidget& window, const QString& name, const QString& text) {
    QWidget& box = Reach(window, name);
    // Only a widget in the active window gets the keyboard focus.
    box.window()->activateWindow();
    Settle();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Delete);
    for (const QChar letter : text) {
        // A line break needs the real Return key; other characters are carried by the text of the
        // event.
        const Qt::Key key = letter == '\n' ? Qt::Key_Return : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, &box, key, QString(letter), Qt::NoModifier);
    }
    if (box.hasFocus()) {
        box.clearFocus();
    } else {
        // Without the focus, clearFocus() would send nothing, so the box is told by hand that the
        // user has left it.
        QFocusEvent leave(QEvent::FocusOut);
        QCoreApplication::sendEvent(&box, &leave);
    }
}

void Pick(QWidget& window, const QString& name, const QString& text) {
    QWidget& control = Reach(window, name);
    if (auto* list = qobject_cast<QComboBox*>(&control)) {
        const int row = CellWith(*list->model(), text).row();
        list->setCurrentIndex(row);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user. It
        // is sent even if the row was current before.
        Q_EMIT list->activated(row);
        return;
    }
    if (auto* frame = qobject_cast<QTabWidget*>(&control)) {
        for (int page = 0; page < frame->count(); ++page) {
            if (frame->isTabEnabled(page) && WithoutAccessKey(frame->tabText(page)).contains(text)) {
                return frame->setCurrentIndex(page);
            }
        }
    }
    // Only direct children count as options, so buttons nested deeper in a group are not offered.
    // The first one that contains the text is clicked.
    for (auto* option : control.findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        if (option->isEnabled() && WithoutAccessKey(option->text()).contains(text)) {
            return option->click();
        }
    }
    Fail(name + " does not offer " + text);
}

QString TextOf(const QWidget& window, const QString& name) {
    const QWidget& control = Find(window, name);
    // A class without the property gives an invalid value, so the loop finds the one that fits:
    // plainText for an editor, currentText for a drop-down list, text for the others.
    for (const char* property : {"plainText", "currentText", "text"}) {
        if (const QVariant text = control.property(property); text.isValid()) {
            return text.toString();
        }
    }
    Fail(name + " has no text");
}

bool IsEnabled(const QWidget& window, const QString& name) {
    return Find(window, name).isEnabled();
}

QStringList Entries(const QWidget& window, const QString& name, int column) {
    // A drop-down list is not an item view itself, so its model is read directly. Any other
    // control has to be a view, or Find throws.
    const auto* list = qobject_cast<QComboBox*>(&Find(window, name));
    QStringList entries;
    if (!list) {
        OpenBranches(Find<QAbstractItemView>(window, name));
    }
    for (const QModelIndex& row :
         RowsOf(*(list ? list->model() : Find<QAbstractItemView>(window, name).model()))) {
        entries << row.siblingAtColumn(column).data().toString();
    }
    return entries;
}

void ClickRow(QWidget& window, const QString& name, const QString& text) {
    auto& view = Reach<QAbstractItemView>(window, name);
    // A row in a closed branch has no place on screen, so branches are opened before it is looked
    // up.
    OpenBranches(view);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, ScrollTo(view, CellWith(*view.model(), text)));
}

void DoubleClickRow(QWidget& window, const QString& name, const QString& text) {
    ClickRow(window, name, text);
    // View and cell are looked up again, as the first click may have changed the rows.
    auto& view = Find<QAbstractItemView>(window, name);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, ScrollTo(view, CellWith(*view.model(), text)));
}

void ClickHeader(QWidget& window, const QString& name, const QString& heading) {
    QHeaderView* header = Reach<QTableView>(window, name).horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        if (header->model()->headerData(column, Qt::Horizontal) == heading) {
            // Both calls take the logical column that the loop counts, so moved or scrolled
            // columns are hit too: a section 80 wide at 100 is clicked at 140.
            const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 5);
            return QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
        }
    }
    Fail("No column is headed " + heading);
}

QMenu& RightClick(QWidget& window, const QString& name) {
    QWidget* target = &Reach(window, name);
    auto* view = qobject_cast<QAbstractItemView*>(target);
    // In a scroll area the viewport receives the mouse's events, and the rectangles of cells are
    // relative to it.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) {
        target = area->viewport();
    }
    const QPoint place = view && view->currentIndex().isValid() ? ScrollTo(*view, view->currentIndex())
                                                                : target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, place, target->mapToGlobal(place));
    QCoreApplication::sendEvent(target, &event);
    // Read after the handler has returned, so the control must show its menu with popup(); exec()
    // would block inside sendEvent() until the menu closed.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) {
        Fail(name + " shows no menu");
    }
    return *menu;
}

// The whole caption must match, unlike in Pick: "Save" does not choose "Save As". It returns right
// after the trigger, since the action may have deleted other bars in the list.
void Choose(QWidget& menu, const QString& caption) {
    for (QAction* bar : ReadAndClose(menu)) {
        if (WithoutAccessKey(bar->text()) == caption) {
            static_cast<void>(static_cast<Application*>(qApp)->Guard([&] { bar->trigger(); }));
            return;
        }
    }
    Fail("The user cannot choose " + caption);
}

QStringList EnabledBars(QWidget& menu) {
    QStringList captions;
    for (const QAction* bar : ReadAndClose(menu)) {
        captions << WithoutAccessKey(bar->text());
    }
    return captions;
}

void Screenshot(QWidget& window, const QString& name) {
    if (const QString folder = qEnvironmentVariable("ZQ_SCREENSHOTS"); !folder.isEmpty()) {
        Settle();
        EXPECT_TRUE(QDir().mkpath(folder) && window.grab().save(folder + "/" + name + ".png"));
    }
}

DialogScript::DialogScript() {
    // A filter on the application sees the events of all objects in its thread, so dialogs are
    // noticed whoever opens them.
    qApp->installEventFilter(this);
}

DialogScript::~DialogScript() {
    // Entries are erased as they are played, so what is left never came. A destructor must not
    // throw, hence a recorded failure.
    for (const auto& [name, steps] : expected) {
        ADD_FAILURE() << "The user was expecting the dialog " << qPrintable(name);
    }
}

bool DialogScript::eventFilter(QObject* watched, QEvent* event) {
    // Spontaneous show events come from the window system, as when a window is restored, and do
    // not mean a newly opened dialog.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        if (auto* dialog = qobject_cast<QDialog*>(watched);
            dialog && dialog->isWindow() && dialog->isModal()) {
            // The event arrives before exec() has started its loop. The timer puts Play inside
            // that loop, and is dropped if the dialog is destroyed first.
            QTimer::singleShot(0, dialog, [this, dialog] { Play(*dialog); });
        }
    }
    return false;
}

void DialogScript::Play(QDialog& dialog) {
    // Dialogs may come in another order than expected; entries with the same name are used in the
    // order of their Expect calls.
    const auto match = std::ranges::find_if(expected, [&](const auto& entry) {
        return entry.first == dialog.objectName() || entry.first == dialog.metaObject()->className();
    });
    if (match == expected.end()) {
        ADD_FAILURE() << "The user was not expecting the dialog " << qPrintable(dialog.windowTitle());
    } else {
        // The steps are taken out and the entry erased before they run, because they may call
        // Expect or open another dialog, which changes `expected` and would invalidate `match`.
        const Steps steps = std::move(match->second);
        expected.erase(match);
        try {
            if (steps) {
                steps(dialog);
            }
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
    // Reached after a failure or an unexpected dialog too; one left open would keep its exec()
    // from returning and hang the test.
    if (auto* form = qobject_cast<baseform*>(&dialog)) {
        form->Release();
    } else if (dialog.isVisible()) {
        dialog.reject();
    }
}

// The struct declares `area` before `workspace`, so the area exists when the workspace receives it
// and outlives it.
Screen::Screen(Desktop& desktop) : workspace(desktop, area) {
    area.resize(1280, 860);
    area.show();
}

}  // namespace zq
