#include "ui/shell/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QScreen>

#include <algorithm>

#include "framework/database_version.h"
#include "framework/server_link.h"
#include "framework/start_checks.h"
#include "maintenance/idle_merges.h"
#include "maintenance/program_run.h"
#include "ui/maintenance/backup_dialog.h"
#include "ui/shell/database_commands.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/release_notes_dialog.h"
#include "ui/widgets/rich_text/notice_viewer.h"

namespace zq {
namespace {

/// How long the user must have left the program alone before the text indexes merge a step, and the pause
/// between steps while they have more to merge.
constexpr int kQuietMilliseconds = 2000;
constexpr int kBetweenStepsMilliseconds = 200;

}  // namespace

MainWindow::MainWindow(Desktop& desktop) : desktop(desktop), workspace(desktop, area) {
    setWindowTitle(desktop.app.cAppCaption);
    setCentralWidget(&area);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Windows are placed before the window manager has answered the request to maximise.
    resize(screen()->availableSize());
    idleMerges.setObjectName("idleMerges");
    QObject::connect(&idleMerges, &QTimer::timeout, this, [this] { MergeAtIdle(); });
}

bool MainWindow::Start() {
    const AppMisc& app = desktop.app;
    DumpVersions(app);
    if (!OpenForRun(desktop, BackupDialogOffer(workspace))) {
        return false;
    }
    qApp->installEventFilter(this);
    lastInput = desktop.app.clock.Exact();
    idleMerges.start(kQuietMilliseconds);
    BuildMainMenu(*this);
    oToolBar1 = new basetbar(workspace);
    addToolBar(oToolBar1);
    oToolBar1->show();
    layout()->activate();
    oToolBar1->ShowContents();

    app.Write2Log("Main exe location: " + QDir::toNativeSeparators(app.cStartDir + '/'));
    // Without its database it has not come up as it should, and the log must not say otherwise.
    app.AppendToLog("\r\n");
    app.Write2Log(desktop.HasDatabase() ? "ZEMBTARIFF.exe initialzed successfully"
                                        : "ZEMBTARIFF.exe started restricted, without its database");
    app.AppendToLog("\r\n");
    raise();
    ShowNews();
    return true;
}

void MainWindow::ShowNews() {
    if (Check4NewVerInfo(desktop.app)) {
        workspace.DoForm<DISPVERINFO>();
    }
    const double version = desktop.app.lAppOK2Run ? GetDBVersion(desktop.Database()) : 0;
    if (const auto notice = Check4Notice(desktop.app, version)) {
        SWNOTICE::Open(workspace, *notice);
    }
}

bool MainWindow::SystemShutdown() {
    if (workspace.DataScreensExist() && !ConfirmCancellingEdits(desktop.prompter, "Exiting Application")) {
        return false;
    }
    workspace.ReleaseAll();
    delete help;
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->setAccepted(SystemShutdown());
}

void MainWindow::ShowHelp(const QString& topic) {
    // A modal dialog blocks every window but its own.
    QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    if (!help || help->parentWidget() != owner) {
        delete help;
        help = new HelpWindow(owner);
    }
    help->ShowTopic(topic);
}

void MainWindow::help1() {
    const baseform* form = workspace.ActiveForm();
    ShowHelp(form ? form->cHelpTopic : QString());
}

// No save waits for a merge of the text indexes, and no merge for the user: each step is a transaction of its
// own, while a dialog is open the user may be about to act, and while a transfer waits the user's command
// that made it is not over.
void MainWindow::MergeAtIdle() {
    // A clock set back would otherwise keep the user at the keys until it came round to the last key again.
    const QDateTime now = desktop.app.clock.Exact();
    lastInput = std::min(lastInput, now);
    if (lastInput.msecsTo(now) < kQuietMilliseconds || QApplication::activeModalWidget() != nullptr ||
        ATransferIsWaiting()) {
        return;
    }
    bool more = false;
    RunCommand(desktop.app, "Merging the text indexes", [&] { more = MergeTextIndexesAtIdle(desktop); });
    idleMerges.setInterval(more ? kBetweenStepsMilliseconds : kQuietMilliseconds);
}

// A shortcut of this window would not work while a dialog is open.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress ||
        event->type() == QEvent::Wheel) {
        lastInput = desktop.app.clock.Exact();
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        RunCommand(desktop.app, "Help", [this] { help1(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace zq
