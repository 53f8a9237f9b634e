/*
 * Runs the starter: it prepares the application's objects, then start-up and the splash window
 * under Guard, and reports through the exit code whether both succeeded.
 */
#include <QDir>

#include <cstdlib>

#include "framework/error_handlers.h"
#include "platform/os/host.h"
#include "starter/start_up.h"
#include "ui/starter/splash_window.h"
#include "ui/widgets/application.h"
#include "ui/widgets/window_prompter.h"

int main(int argc, char** argv) {
    using namespace zq;

    Application application(argc, argv);
    QDir::setCurrent(Application::applicationDirPath());

    SystemClock clock;
    WindowPrompter prompter(Application::applicationDirPath());
    AppMisc app(Application::applicationDirPath(), GetUserID(), clock, prompter);
    application.onError = ForTheFirstFault([&](const Error& error) {
        const QWidget* front = FrontWindow();
        ZQstart_errhand(app, error, front ? front->windowTitle() : QString());
        // Ends the process at once, without destructors or exit handlers.
        std::_Exit(EXIT_FAILURE);
    });

    bool ranToTheEnd = false;
    // The splash window is shown only if ZQstart_init returns true.
    application.Guard([&] { ranToTheEnd = ZQstart_init(app) && ZQSPLASH(app).ShowModal(); });
    return ranToTheEnd ? EXIT_SUCCESS : EXIT_FAILURE;
}
