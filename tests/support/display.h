#pragma once

#include <QImage>
#include <QProcess>

#include <functional>
#include <memory>
#include <vector>

#include "support/testing.h"

namespace zq {

/// Waits until something that another process does has happened. The test ends when it never does.
void Await(const QString& what, const std::function<bool()>& happened);

/// A virtual screen with a window manager, on which real programs run, and a user who sees it and presses
/// keys. Windows are named by a regular expression for their title, and keys like "alt+f" or "Return".
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();

    /// The process is killed with the display, unless it has ended by then.
    QProcess& Launch(const QString& program, const QStringList& arguments = {});
    /// For the programs launched from now on.
    void SetEnvironment(const QString& name, const QString& value) { environment.insert(name, value); }

    /// Waits for a window and gives it the keyboard.
    void TurnTo(const QString& title) const;
    void Press(const QStringList& keys) const;
    void Type(const QString& text) const;
    /// Turns to a window, presses keys, and waits until it has gone.
    void Close(const QString& title, const QStringList& keys = {"Return"}) const;
    /// Presses keys and waits until much of the screen has changed. That is all there is to see of a window
    /// that opens or closes inside the main window.
    void PressAndWatch(const QStringList& keys) const;

    /// The screen, once it has come to rest.
    [[nodiscard]] QImage Picture() const;

private:
    [[nodiscard]] QString FindWindow(const QString& title) const;
    [[nodiscard]] QImage Frame() const;
    /// What it printed; nothing when it failed, as it does when a window closes under its hands.
    std::optional<QString> Xdotool(const QStringList& arguments) const;

    ScratchFolder folder;
    QProcess server;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    std::vector<std::unique_ptr<QProcess>> programs;
};

}  // namespace zq
