#pragma once

#include <QApplication>

#include <functional>

#include "platform/os/error.h"

namespace zq {

/// The application object of both programs: it sets the look, and guards every event handler.
class Application final : public QApplication {
public:
    Application(int& argc, char** argv);

    /// Runs `work`, and takes whatever it throws to `onError`. False when it threw.
    bool Guard(const std::function<void()>& work) const;

    /// The global error handler. Qt's own frames are not exception-safe, so a program ends in it.
    std::function<void(const Error&)> onError = [](const Error& error) { qFatal("%s", error.what()); };

    bool notify(QObject* receiver, QEvent* event) override;
};

/// A global error handler that runs for the first fault only. Its message box handles events, and those may
/// run into the same fault again while it is open; the program ends once it is closed.
[[nodiscard]] std::function<void(const Error&)> ForTheFirstFault(std::function<void(const Error&)> handler);

}  // namespace zq
