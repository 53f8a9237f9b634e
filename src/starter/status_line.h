#pragma once

#include "framework/server_link.h"

namespace zq {

/// The status line of one of the starter's windows, and its record in the log.
class StatusLine {
public:
    /// `entryEnd` follows each entry of the log.
    StatusLine(const AppMisc& app, StatusText show, QString entryEnd = "\r\n");

    /// Shows a text and logs it.
    void PostMessage(const QString& text) const;
    /// Shows a text that was logged already.
    void Show(const QString& text) const { show(text); }
    void Log(const QString& text) const;

private:
    const AppMisc& app;
    StatusText show;
    QString entryEnd;
};

/// Shows how far a download has come, in the wait window.
void ShowBytesTransferred(Prompter& prompter, qint64 bytes);

}  // namespace zq
