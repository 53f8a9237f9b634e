#pragma once

#include <QMainWindow>
#include <QPointer>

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

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    basetbar* oToolBar1 = nullptr;
    QPointer<HelpWindow> help;
};

}  // namespace zq
