#include "ui/starter/updater_window.h"

#include <QTimer>

#include "starter/updater.h"
#include "ui/widgets/command.h"

namespace zq {
namespace {

/// Lets the user see the window before the work, and its last lines after it.
constexpr std::chrono::seconds kPause{1};
constexpr int kBarSteps = 1000;

}  // namespace

ZQUPDATER_PROC::ZQUPDATER_PROC(AppMisc& app, std::vector<Update> updates)
    : baseform(app, "ZQUPDATER_PROC", "Vorpash Automatic Update Progress"),
      updates(std::move(updates)),
      edMsg1(new edmsg("edMsg1", app)),
      bar(Named("Shape2", new QProgressBar)) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    bar->setRange(0, kBarSteps);
    bar->setTextVisible(false);
    Arrange(Down({Grow(edMsg1), bar}), {}, {560, 300});
}

void ZQUPDATER_PROC::Shown() {
    QTimer::singleShot(kPause, this, &ZQUPDATER_PROC::StartUpdate);
}

// The update runs as the user's command would: a fault that the user can mend is told, and the window still
// closes, so that the start goes on; what was not installed comes again at the next start.
void ZQUPDATER_PROC::StartUpdate() {
    RunCommand(this, "Automatic Update", [this] {
        Updater updater(app, {.message = [this](const QString& text) { edMsg1->PostMsg(text); },
                              .bar = [this](qint64 done, qint64 total) { UpdateBar(done, total); }});
        refusals = updater.StartUpdate(updates);
    });
    QTimer::singleShot(kPause, this, &ZQUPDATER_PROC::Release);
}

void ZQUPDATER_PROC::UpdateBar(qint64 done, qint64 total) {
    bar->setValue(total > 0 ? static_cast<int>(std::min(done, total) * kBarSteps / total) : 0);
}

}  // namespace zq
