#pragma once

#include <QTextBrowser>

namespace zq {

/// Shows the pages of resources/help. It can be used beside the window that owns it, also a modal one.
class HelpWindow final : public QWidget {
public:
    explicit HelpWindow(QWidget* owner);

    /// A topic is the name of a page, in any case. One without a page shows the contents.
    void ShowTopic(const QString& topic);

private:
    void keyPressEvent(QKeyEvent* event) override;

    QTextBrowser* const page;
};

}  // namespace zq
