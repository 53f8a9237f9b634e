#pragma once

#include <QDialog>

#include <optional>

#include "framework/app_misc.h"
#include "ui/widgets/command.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/layouts.h"

namespace zq {

/// The base of every window of both programs. The same class serves as a modal dialog, which Esc closes, and
/// as a modeless window inside the main one.
class baseform : public QDialog, public CommandWindow {
    Q_OBJECT

public:
    [[nodiscard]] AppMisc& CommandApp() const final { return app; }
    /// Shows the window as a dialog and waits for it. True when it ended with Accept.
    bool ShowModal();
    /// Closes the window with its work done.
    void Accept() { accept(); }  // NOLINT(bugprone-virtual-near-miss): named like its two siblings
    /// Closes the window as the user would.
    void Close() { reject(); }
    /// Closes the window without asking QueryUnload.
    void Release() { Finish(Rejected); }
    [[nodiscard]] bool IsClosed() const { return closed; }

    void done(int result) final;
    ~baseform() override;

    QString cHelpTopic;  ///< The page that F1 shows; empty for the contents.

protected:
    baseform(AppMisc& app, const QString& name, const QString& caption);

    /// Lays the window out: the banner if there is one, the body, and a line of buttons. The buttons stand at
    /// the right unless they hold a Gap. The design size is the least size; a 0 in it means "as needed".
    /// A control made for the window that ends in no layout is a fault, and refused with an Error.
    void Arrange(Piece body, std::vector<Piece> buttons = {}, QSize designSize = {});
    [[nodiscard]] QPushButton* MakeCloseButton(const QString& caption = "&Close",
                                               const QString& name = "btnClose");

    /// Runs before the window first shows. False refuses to open it.
    [[nodiscard]] virtual bool Init() { return true; }
    /// Runs once the window is on the screen.
    virtual void Shown() {}
    /// False keeps the window open.
    [[nodiscard]] virtual bool QueryUnload() { return true; }
    /// Runs once, as the window closes. Locks are given up here, since the object may live a little longer.
    virtual void Destroy() {}

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    AppMisc& app;
    Prompter& prompter;
    QWidget* banner = nullptr;
    bool lSavePosition = false;      ///< Keeps the position and size in the display file.
    bool lAlwaysCentred = false;     ///< Of what is kept, only the size is used.
    bool lAtPointer = false;         ///< A pop-up: its top left corner stands where its menu opened.
    std::optional<QPoint> oTopLeft;  ///< Or at this point of the main window.
    bool lAutoCenter = true;         ///< Otherwise it first opens in the top left corner.
    Qt::WindowFlags omittedButtons;  ///< Of the title bar of a modeless window.

    /// The window of the program that its pop-ups must stay inside.
    [[nodiscard]] virtual QWidget* MainWindow() const;

private:
    friend class Workspace;

    /// What carries the title bar: the window itself, or its frame in the main window.
    [[nodiscard]] QWidget* Frame() { return isWindow() ? this : parentWidget(); }
    /// Gives the frame its size and position inside `bounds`.
    void Place(const QRect& bounds, QPoint centre);
    /// Puts the top left corner of a pop-up at a place, moving it up or left to stay inside the main window.
    void PlaceCorner(QPoint corner);
    void Finish(int result);

    bool closed = false;
    std::optional<size_t> noting;  ///< Until Arrange, the mark of the controls made for the window.
};

}  // namespace zq
