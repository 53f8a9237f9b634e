#include "ui/widgets/application.h"

#include "ui/widgets/look.h"

namespace zq {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    ApplyLook();
}

bool Application::Guard(const std::function<void()>& work) const {
    try {
        work();
        return true;
    } catch (const Error& error) {
        onError(error);
    } catch (const std::exception& error) {
        onError(Error(ErrorKind::Program, ErrorNumber::Internal, QString::fromUtf8(error.what())));
    }
    return false;
}

std::function<void(const Error&)> ForTheFirstFault(std::function<void(const Error&)> handler) {
    return [handler = std::move(handler), failed = false](const Error& error) mutable {
        if (!std::exchange(failed, true)) {
            handler(error);
        }
    };
}

// Every event passes here, also those of a dialog's own loop, so that no exception ever reaches the event
// loop or the C libraries below it.
bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = true;
    const auto deliver = [&] { handled = QApplication::notify(receiver, event); };
    Guard(std::cref(deliver));
    return handled;
}

}  // namespace zq
