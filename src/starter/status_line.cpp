#include "starter/status_line.h"

#include "framework/date_text.h"

namespace zq {

StatusLine::StatusLine(const AppMisc& app, StatusText show, QString entryEnd)
    : app(app), show(std::move(show)), entryEnd(std::move(entryEnd)) {}

void StatusLine::PostMessage(const QString& text) const {
    show(text);
    Log(text);
}

void StatusLine::Log(const QString& text) const {
    app.AppendToLog(DateTimeText(app.clock.Now()) + " -    " + LogText(text) + entryEnd);
}

void ShowBytesTransferred(Prompter& prompter, qint64 bytes) {
    prompter.Progress(ByteCountText(bytes) + " bytes transferred");
}

}  // namespace zq
