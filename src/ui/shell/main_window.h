#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "ui/shell/help_window.h"
#include "ui/shell/toolbar.h"
#include "ui/widgets/command.h"
#include "ui/widgets/workspace.h"

namespace zq {

/// The main program's window. It is bare until the database is open.
class MainWindow final : public QMainWindow, public CommandWindow {
    QMdiArea area;

public:
    [[nodiscard]] AppMisc& CommandApp() const override { return desktop.app; }
    /// As in every other window: see base_form.
    void BeginCommand() const override { desktop.RegainDatabaseIfItOpens(); }
    explicit MainWindow(Desktop& desktop);

    /// Opens the database, puts up the menu and the toolbar, and shows the last tariff and whatever is new.
    /// False, after the user was told why, when the program cannot run.
    [[nodiscard]] bool Start();

    [[nodiscard]] TariffKey CurrentTariff() const { return desktop.context.CurrentTariff(); }
    [[nodiscard]] basetbar& Toolbar() const { return *oToolBar1; }
    void ShowHelp(const QString& topic);

    Desktop& desktop;
    Workspace workspace;

private:
    void ShowNews();
    /// Whether the program may end; asks while a data-entry window is open.
    [[nodiscard]] bool SystemShutdown();
    void help1();

    /// Once the user has left the program alone for a while, merges a step of the text indexes' parts.
    void MergeAtIdle();

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    basetbar* oToolBar1 = nullptr;
    QPointer<HelpWindow> help;
    /// Asks now and then whether the user has left the program alone; the program's clock tells.
    QTimer idleMerges{this};
    QDateTime lastInput;  ///< When the user last pressed a key or a button.
};

}  // namespace zq
