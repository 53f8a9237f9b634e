#pragma once

#include <QProcess>

#include <memory>
#include <vector>

namespace zq {

/// A virtual screen on which real programs run, with a user who sees window titles and presses keys.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();

    /// The process is killed with the display, unless it has ended by then.
    QProcess& Launch(const QString& program);

    /// Waits for a window whose title matches a regular expression. The test ends when none comes.
    QString WaitFor(const QString& title) const;
    /// Presses keys, such as "alt+f" or "Return", in such a window.
    void Press(const QString& title, const QStringList& keys) const;

private:
    [[nodiscard]] QString Xdotool(const QStringList& arguments) const;

    QProcess server;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    std::vector<std::unique_ptr<QProcess>> programs;
};

}  // namespace zq
