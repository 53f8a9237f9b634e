#pragma once

#include <QString>

#include <functional>

#include "framework/app_misc.h"

class QObject;

namespace zq {

/// A window in which the user gives commands: it knows whom to tell when one of them fails.
class CommandWindow {
public:
    [[nodiscard]] virtual AppMisc& CommandApp() const = 0;
    /// What every command of the window does first, inside its guard.
    virtual void BeginCommand() const {}

protected:
    ~CommandWindow() = default;
};

/// Runs what the user asked for. A fault that the user can act on is logged and told here, naming the command
/// and what the fault says was left as it was, and the program goes on. Any other fault goes to the global
/// error handler of the application, carrying the command's name; without an application it is thrown on.
void RunCommand(AppMisc& app, const QString& command, const std::function<void()>& work);
/// The same at the window that holds `control`. Outside any window every fault goes to the global handler.
void RunCommand(const QObject* control, const QString& command, const std::function<void()>& work);

/// A command's name as a message shows it: its caption without access keys, dots or shortcut.
[[nodiscard]] QString CommandName(const QString& caption);

}  // namespace zq
