/*
 * Puts messages, questions, progress and file choices before the user, over the window that
 * FrontWindow finds. Tell and Ask both end in RunBox, which builds a modal box from the tables and
 * turns the pressed button back into an Answer. Progress keeps at most one label between calls and
 * paints it without an event loop. The three pickers set up a dialog that begins where StartOf
 * says and hand it to Run, which notes the chosen folder in lastFolder for a later StartOf to fall
 * back on.
 */
#include "ui/widgets/window_prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>

#include "ui/widgets/controls.h"
#include "ui/widgets/look.h"

namespace zq {
namespace {

// RunBox looks icons up with at(), so an Icon without an entry here throws std::out_of_range and
// no box appears.
const std::map<Icon, QMessageBox::Icon> kIcons = {
    {Icon::None, QMessageBox::NoIcon},
    {Icon::Stop, QMessageBox::Critical},
    {Icon::Question, QMessageBox::Question},
    {Icon::Exclamation, QMessageBox::Warning},
    {Icon::Information, QMessageBox::Information},
};

// Read in both directions: to add the buttons, and to find the Answer whose button was pressed.
// Two answers must therefore not share a button.
const std::map<Answer, QMessageBox::StandardButton> kButtons = {
    {Answer::Ok, QMessageBox::Ok}, {Answer::Cancel, QMessageBox::Cancel}, {Answer::Yes, QMessageBox::Yes},
    {Answer::No, QMessageBox::No}, {Answer::Retry, QMessageBox::Retry},
};

// The last of each is also what closing the box means.
const std::map<Buttons, std::vector<Answer>> kChoices = {
    {Buttons::OkCancel, {Answer::Ok, Answer::Cancel}},
    {Buttons::YesNo, {Answer::Yes, Answer::No}},
    {Buttons::YesNoCancel, {Answer::Yes, Answer::No, Answer::Cancel}},
    {Buttons::RetryCancel, {Answer::Retry, Answer::Cancel}},
};

// Messages bring their own line breaks, and Qt would break their longer lines once more.
void KeepLinesWhole(QMessageBox& box) {
    constexpr int kWidestLine = 620;
    // The label is found by the object name that Qt gives it; without a match the box keeps its
    // usual wrapping. A longest line of 400 pixels gets its 400, one of 900 gets 620 and may still
    // be broken.
    if (auto* label = box.findChild<QLabel*>("qt_msgbox_label"); label && box.text().contains('\n')) {
        label->setMinimumWidth(std::min(label->sizeHint().width(), kWidestLine));
    }
}

Answer RunBox(const Message& message, const std::vector<Answer>& choices, Answer preset) {
    QMessageBox box(kIcons.at(message.icon), message.title, message.text, QMessageBox::NoButton,
                    FrontWindow());
    // Must come before the label is measured. Plain text also keeps angle brackets in a message
    // from being taken for markup.
    box.setTextFormat(Qt::PlainText);
    KeepLinesWhole(box);
    for (const Answer choice : choices) {
        box.addButton(kButtons.at(choice));
    }
    box.setDefaultButton(kButtons.at(preset));
    box.setEscapeButton(kButtons.at(choices.back()));
    if (message.closesAfter.count() > 0) {
        // With the box as its context, the timer dies with it, so an early answer leaves nothing
        // behind to fire. A time of zero means that the box waits for the user.
        QTimer::singleShot(message.closesAfter, &box, &QMessageBox::reject);
    }

    const int pressed = box.exec();
    const auto choice =
        std::ranges::find(choices, pressed, [](Answer answer) { return int{kButtons.at(answer)}; });
    // A box that timed out returns QDialog::Rejected, 0, which is no button's value. It counts as
    // the last choice: Cancel for OkCancel, No for YesNo.
    return choice == choices.end() ? choices.back() : *choice;
}

// The label becomes a child of the host and is deleted with it.
QLabel* MakeWaitWindow(QWidget* host) {
    QLabel* label = MakeNote({}, "WAITWINDOW");
    label->setParent(host);
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(kWindowMargin);
    label->setFrameShape(QFrame::Box);
    label->setAutoFillBackground(true);
    Tint(label, QPalette::Window, kBannerColor);
    return label;
}

// An empty path would stand for the current folder, hence the first test. Canonical paths see
// through links and "..", but are empty for folders that do not exist, so StartOf checks that the
// folder exists before it asks.
bool SameFolder(const QString& one, const QString& other) {
    return !other.isEmpty() && QDir(one).canonicalPath() == QDir(other).canonicalPath();
}

}  // namespace

// A modal dialog comes first, so that a box opened from it lies above it and not behind it.
QWidget* FrontWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto main = std::ranges::find_if(
        windows, [](const QWidget* window) { return window->isVisible() && !window->parentWidget(); });
    return main == windows.end() ? nullptr : *main;
}

void WindowPrompter::Tell(const Message& message) {
    RunBox(message, {Answer::Ok}, Answer::Ok);
}

Answer WindowPrompter::Ask(const Message& message, Buttons buttons, std::optional<Answer> preset) {
    const std::vector<Answer>& choices = kChoices.at(buttons);
    return RunBox(message, choices, preset.value_or(choices.front()));
}

// The wait window lies inside the front window: a window of its own could appear only if events were handled,
// and that must not happen inside a transaction.
void WindowPrompter::Progress(const QString& text) {
    QWidget* host = FrontWindow();
    // The QPointer turns null when the label is deleted, here or along with its host, and a new
    // label is then made in the present front window.
    if (waitWindow && (text.isEmpty() || waitWindow->parentWidget() != host)) {
        delete waitWindow;
    }
    if (text.isEmpty() || !host) {
        return;
    }
    if (!waitWindow) {
        waitWindow = MakeWaitWindow(host);
    }
    waitWindow->setText(text);
    // The width of the longest line, with the label's own margin on both sides and as much again
    // for air.
    const int wanted = waitWindow->fontMetrics().size(0, text).width() + 4 * kWindowMargin;
    const int width = std::min(wanted, host->width() - 2 * kWindowMargin);
    const QSize size(width, waitWindow->heightForWidth(width));
    waitWindow->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, host->rect()));
    waitWindow->raise();
    waitWindow->show();
    // Paints at once; update() would wait for the event loop, which may not run until the work is
    // over.
    waitWindow->repaint();
}

QString WindowPrompter::StartOf(const QString& start) const {
    const QFileInfo given(start);
    const bool isFolder = given.isDir();
    // A bare name such as "a.pdf" would resolve against the current folder, so it leaves the
    // folder empty and gets one below.
    QString folder = isFolder ? start : start.contains('/') ? given.absolutePath() : QString();
    const QString name = isFolder ? QString() : given.fileName();
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || SameFolder(folder, programFolder)) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        folder = QFileInfo(lastFolder).isDir()  ? lastFolder
                 : QFileInfo(documents).isDir() ? documents
                                                : QDir::homePath();
    }
    // "gone/a.pdf", whose folder does not exist, becomes "a.pdf" in the fallback folder.
    return name.isEmpty() ? folder : QDir(folder).filePath(name);
}

std::optional<QString> WindowPrompter::PickFile(const FileRequest& request) {
    QFileDialog dialog(FrontWindow(), request.title, StartOf(request.start), request.filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Run(dialog);
}

std::optional<QString> WindowPrompter::PickFileToSave(const FileRequest& request) {
    QFileDialog dialog(FrontWindow(), request.title, StartOf(request.start), request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog adds the filter's extension itself, so that it asks before overwriting the right file.
    dialog.setDefaultSuffix(QRegularExpression(R"(\*\.(\w+))").match(request.filter).captured(1));
    return Run(dialog);
}

std::optional<QString> WindowPrompter::PickFolder(const FileRequest& request) {
    QFileDialog dialog(FrontWindow(), request.title, StartOf(request.start));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return Run(dialog);
}

// Qt's own dialog opens too small for the columns of its detailed list.
std::optional<QString> WindowPrompter::Run(QFileDialog& dialog) {
    dialog.setObjectName("QFileDialog");
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(QSize(880, 520).boundedTo(dialog.screen()->availableGeometry().size()));
    const QString path = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    if (path.isEmpty()) {
        return std::nullopt;
    }
    // Reached only after a choice, so a cancelled dialog leaves the last folder as it was.
    lastFolder = dialog.fileMode() == QFileDialog::Directory ? path : QFileInfo(path).absolutePath();
    return path;
}

}  // namespace zq
