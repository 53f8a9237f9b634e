/*
 * Shows help pages from the program's resources in a window of its own, with a history to go back
 * through. ShowTopic both loads a page and brings the window to the front, so one window can serve
 * repeated requests.
 */
#include "ui/shell/help_window.h"

#include <QFile>
#include <QKeyEvent>

#include "platform/os/files.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/layouts.h"
#include "ui/widgets/look.h"

namespace zq {

HelpWindow::HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window), page(Named("page", new QTextBrowser)) {
    setObjectName("HELP");
    setWindowTitle("ZEMB Tariff Help");
    // Closing destroys the window, so a holder needs a pointer that notices, such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    // Set before the first page loads, because a default style sheet applies only to HTML set
    // after it.
    page->document()->setDefaultStyleSheet(QString::fromUtf8(ReadFile(":/help/help.css")));
    page->document()->setDocumentMargin(2 * kControlSpacing);

    QPushButton* btnBack = MakeButton(
        "btnBack", "&Back", [this] { page->backward(); }, "back");
    btnBack->setEnabled(false);
    connect(page, &QTextBrowser::backwardAvailable, btnBack, &QWidget::setEnabled);
    setLayout(
        Down({Grow(page), Across({btnBack,
                                  MakeButton(
                                      "btnContents", "&Contents", [this] { ShowTopic({}); }, "contents"),
                                  Gap(), MakeButton("btnClose", "C&lose", [this] { close(); })})}));
    resize(720, 600);
}

void HelpWindow::ShowTopic(const QString& topic) {
    const QString path = ":/help/" + topic.toLower() + ".html";
    // QFile knows resources by ":/", URLs by "qrc:/": "CONTENTS" becomes
    // "qrc:/help/contents.html".
    page->setSource(QUrl("qrc" + (QFile::exists(path) ? path : ":/help/contents.html")));
    showNormal();
    raise();
    activateWindow();
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
    } else {
        QWidget::keyPressEvent(event);
    }
}

}  // namespace zq
