/*
 * Appends trimmed lines to a read-only box, scrolled to the newest, and hands the text untrimmed
 * to the log; each half can be switched off.
 */
#include "ui/widgets/message_list.h"

namespace zq {

edmsg::edmsg(const QString& name, const AppMisc& app) : app(app) {
    setObjectName(name);
    setReadOnly(true);
    setTabChangesFocus(true);
}

void edmsg::PostMsg(const QString& text, bool logIt, bool showIt) {
    if (showIt) {
        appendPlainText(text.trimmed());
        show();
        moveCursor(QTextCursor::End);
        viewport()->repaint();
    }
    if (logIt) {
        app.Write2Log(text);
    }
}

}  // namespace zq
