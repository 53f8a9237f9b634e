#include <QDir>

#include <cstdlib>

#include "framework/error_handlers.h"
#include "framework/start_checks.h"
#include "maintenance/program_run.h"
#include "platform/os/host.h"
#include "platform/os/scratch.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/application.h"
#include "ui/widgets/window_prompter.h"

namespace zq {
namespace {

/// The whole run. False when the program was refused or found no database.
bool Vorpashinit(MainWindow& window) {
    const AppMisc& app = window.desktop.app;
    window.showMaximized();
    if (!AdmitStart(app)) {
        return false;
    }
    const mqMutex omutex(app.cAppCaption);
    if (omutex.AlreadyRunning()) {
        mqMutex::DisplayPrevInstance(app.prompter);
        return false;
    }
    // Folders that a killed run left behind, as the readers of documents and pictures make them.
    RemoveAbandonedScratch();
    // Brings the window onto the screen, so that it can show the progress of an upgrade.
    Application::processEvents(QEventLoop::ExcludeUserInputEvents);

    const bool started = window.Start();
    if (started && window.isVisible()) {
        Application::exec();
    }
    RunExitSteps(app);
    return started;
}

}  // namespace
}  // namespace zq

int main(int argc, char** argv) {
    using namespace zq;

    Application application(argc, argv);
    QDir::setCurrent(Application::applicationDirPath());

    SystemClock clock;
    WindowPrompter prompter(Application::applicationDirPath());
    AppMisc app(Application::applicationDirPath(), GetUserID(), clock, prompter);
    app.cAppCaption = "ZEMB Tariff System v" ZQ_VERSION;
    Desktop desktop(app);
    MainWindow window(desktop);

    application.onError = ForTheFirstFault([&](const Error& error) {
        const baseform* form = window.workspace.ActiveForm();
        errhand(app, error, form ? form->windowTitle() : QString(), [&] { desktop.CloseDatabase(); });
        std::_Exit(EXIT_FAILURE);
    });

    bool ran = false;
    application.Guard([&] { ran = Vorpashinit(window); });
    return ran ? EXIT_SUCCESS : EXIT_FAILURE;
}
