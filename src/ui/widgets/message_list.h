#pragma once

#include <QPlainTextEdit>

#include "framework/app_misc.h"

namespace zq {

/// A read-only box that collects the steps of a long job, one a line.
class edmsg final : public QPlainTextEdit {
public:
    edmsg(const QString& name, const AppMisc& app);

    /// Shows the line at once, also while no events are being handled.
    void PostMsg(const QString& text, bool logIt = true, bool showIt = true);

private:
    const AppMisc& app;
};

}  // namespace zq
