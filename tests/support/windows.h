#pragma once

#include <QAbstractItemView>
#include <QMdiArea>
#include <QMenu>
#include <QTest>

#include <deque>

#include "support/office.h"
#include "ui/widgets/workspace.h"

// Drives windows as a user does. A control that is missing, hidden or disabled ends the test with a failure.

namespace zq {

/// Handles the events that are waiting.
void Settle();

template <class Control = QWidget>
[[nodiscard]] Control& Find(const QWidget& window, const QString& name) {
    for (QWidget* child : window.findChildren<QWidget*>(name)) {
        if (auto* control = dynamic_cast<Control*>(child)) {
            return *control;
        }
    }
    throw std::runtime_error("No such control: " + name.toStdString());
}

/// Clicks a button or a check box, turning to its page first.
void Click(QWidget& window, const QString& name);
/// Replaces the text of a box or a spinner, and leaves it.
void Type(QWidget& window, const QString& name, const QString& text);
/// Picks the entry of a drop-down list, the option of a group or the page of a frame that contains a text.
void Pick(QWidget& window, const QString& name, const QString& text);
/// The text of a box, label, spinner, button or drop-down list.
[[nodiscard]] QString TextOf(const QWidget& window, const QString& name);
[[nodiscard]] bool IsEnabled(const QWidget& window, const QString& name);
/// The entries of a drop-down list, or one column of a grid or of a whole tree, every branch opened.
[[nodiscard]] QStringList Entries(const QWidget& window, const QString& name, int column = 0);

/// Clicks the first row of a grid or tree with a cell that is, or else contains, the text.
void ClickRow(QWidget& window, const QString& name, const QString& text);
void DoubleClickRow(QWidget& window, const QString& name, const QString& text);
void ClickHeader(QWidget& window, const QString& name, const QString& heading);

/// Opens the shortcut menu of a control; in a grid or tree, that of the current row.
[[nodiscard]] QMenu& RightClick(QWidget& window, const QString& name);
/// Chooses a bar of a menu, a menu bar or any of their submenus by its caption without the "&".
void Choose(QWidget& menu, const QString& caption);
/// The captions of the bars that can be chosen, submenus included. Closes a shortcut menu.
[[nodiscard]] QStringList EnabledBars(QWidget& menu);

/// Saves a picture of a window as <name>.png when the variable ZQ_SCREENSHOTS names a folder.
void Screenshot(QWidget& window, const QString& name);

/// Plays the user in modal dialogs. A dialog that is not expected, or never comes, fails the test.
class DialogScript final : public QObject {
public:
    using Steps = std::function<void(QWidget& dialog)>;

    DialogScript();
    ~DialogScript() override;

    /// Call it before the step that opens the dialog; `name` is its object or class name. A dialog that the
    /// steps leave open is cancelled.
    void Expect(const QString& name, Steps steps = {}) { expected.push_back({name, std::move(steps)}); }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Play(QDialog& dialog);

    std::deque<std::pair<QString, Steps>> expected;
};

/// The inside of one desktop's main window.
struct Screen {
    explicit Screen(Desktop& desktop);

    QMdiArea area;
    Workspace workspace;
};

/// Adds a workspace for each of the two desktops to Office, or to a fixture built on it.
template <class Fixture = Office>
class WithWindows : public Fixture {
protected:
    DialogScript dialogs;
    Screen myScreen{this->mine};
    Screen colleagueScreen{this->colleague};
    Workspace& workspace = myScreen.workspace;
    Workspace& colleagueWorkspace = colleagueScreen.workspace;
};

}  // namespace zq
