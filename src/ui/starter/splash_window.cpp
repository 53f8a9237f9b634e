#include "ui/starter/splash_window.h"

#include <QWindow>

#include "framework/start_checks.h"
#include "starter/destination.h"
#include "starter/start_up.h"
#include "ui/starter/download_dialog.h"
#include "ui/starter/shown_in.h"
#include "ui/starter/updater_window.h"
#include "ui/widgets/command.h"
#include "ui/widgets/look.h"

namespace zq {
namespace {

using namespace std::chrono_literals;

QWidget* MakeTitle() {
    auto* picture = new QLabel;
    picture->setPixmap(AppIcon("tariff").pixmap(72, 72));

    QLabel* name = MakeHeading("ZEMB TARIFF SYSTEM");
    QFont font = name->font();
    font.setPointSize(20);
    name->setFont(font);
    Tint(name, QPalette::WindowText, kAccentColor);

    QWidget* title = Panel(Across({Gap(), picture, name, Gap()}));
    title->setAutoFillBackground(true);
    Tint(title, QPalette::Window, kBannerColor);
    return title;
}

/// No portable call tells of other programs' windows.
QStringList OpenWindows() {
    QStringList lines;
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible()) {
            lines << QString::number(window->winId()) + " - " + window->title();
        }
    }
    return lines;
}

}  // namespace

ZQSPLASH::ZQSPLASH(AppMisc& app)
    : baseform(app, "ZQSPLASH", "ZEMB Tariff System Startup"),
      txtMessage(MakeLabel({}, "txtMessage")),
      btnDataDownload(
          MakeButton("btnDataDownload", "Data &Recovery / Options", [this] { OfferDataDownload(); })),
      Timer1(Named("Timer1", new QTimer(this))),
      status(app, ShownIn(txtMessage), "\r\n\r\n") {
    setWindowFlag(Qt::FramelessWindowHint);
    txtMessage->setWordWrap(true);  // a refused update is told with its reason, which may be long
    QSizePolicy keepsItsRoom = btnDataDownload->sizePolicy();
    keepsItsRoom.setRetainSizeWhenHidden(true);
    btnDataDownload->setSizePolicy(keepsItsRoom);
    Arrange(Down({Grow(MakeTitle()), Across({Grow(txtMessage), btnDataDownload})}), {}, {560, 260});
    btnDataDownload->hide();

    Timer1->setSingleShot(true);
    Timer1->callOnTimeout(this, &ZQSPLASH::RunStep);
}

void ZQSPLASH::Shown() {
    CheckFolderRights(app);
    Schedule(Step::CheckEnv, 2s);
}

void ZQSPLASH::Schedule(Step step, std::chrono::milliseconds delay) {
    cNextStep = step;
    if (!IsClosed()) {
        Timer1->start(delay);
    }
}

QString ZQSPLASH::StepName(Step step) {
    switch (step) {
        case Step::CheckEnv:
            return "Checking System";
        case Step::CheckDownload:
            return "Checking Data Download Status";
        case Step::CheckUpdate:
            return "Checking for Updates";
        case Step::RunDataEntry:
            return "Starting the ZEMB Tariff Program";
        case Step::Quit:
            break;
    }
    return "Ending the Start";
}

// A step runs as the user's command would: a fault the user can mend (a folder that cannot be written, a
// file that cannot be read) is told, and the start goes on with the next step, so that the window never
// waits for a timer that nobody started again.
void ZQSPLASH::RunStep() {
    btnDataDownload->hide();
    const Step step = cNextStep;
    bool ran = false;
    RunCommand(this, StepName(step), [&] {
        RunTheStep(step);
        ran = true;
    });
    if (!ran && step != Step::Quit) {
        Schedule(static_cast<Step>(static_cast<int>(step) + 1), 500ms);
    }
}

void ZQSPLASH::RunTheStep(Step step) {
    switch (step) {
        case Step::CheckEnv:
            status.PostMessage("Checking System");
            CheckEnv(app, OpenWindows());
            btnDataDownload->show();
            return Schedule(Step::CheckDownload, 3s);
        case Step::CheckDownload:
            status.PostMessage("Checking Data Download Status");
            if (!HoldsDatabase(app.DatabaseFolder())) {
                ZQSTART_DOWN(app).ShowModal();
            }
            return Schedule(Step::CheckUpdate, 500ms);
        case Step::CheckUpdate:
            return Schedule(Step::RunDataEntry, DownloadUpdates() ? 1000ms : 500ms);
        case Step::RunDataEntry:
            StartDEApp(app);
            return Schedule(Step::Quit, 1s);
        case Step::Quit:
            return Accept();
    }
}

bool ZQSPLASH::DownloadUpdates() {
    const std::vector<Update> updates = CheckUpdate(app, status);
    if (!updates.empty()) {
        ZQUPDATER_PROC updater(app, updates);
        updater.ShowModal();
        // The updater's window closes by itself, so what it refused stays in sight here.
        if (!updater.Refusals().isEmpty()) {
            status.Show(updater.Refusals().join('\n'));
        }
    }
    return !updates.empty();
}

void ZQSPLASH::OfferDataDownload() {
    Timer1->stop();
    btnDataDownload->hide();
    ZQSTART_DOWN(app).ShowModal();
    Schedule(cNextStep, Timer1->intervalAsDuration());
}

void ZQSPLASH::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && Timer1->isActive() && cNextStep != Step::Quit) {
        Schedule(Step::RunDataEntry, Timer1->intervalAsDuration());
    }
}

void ZQSPLASH::keyPressEvent(QKeyEvent* event) {
    // An Esc that was meant for a message box must not end the start.
    if (event->key() != Qt::Key_Escape) {
        baseform::keyPressEvent(event);
    }
}

}  // namespace zq
