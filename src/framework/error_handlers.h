#pragma once

#include <functional>

#include "framework/app_misc.h"
#include "platform/os/error.h"

namespace zq {

/// The last resort for a fault that nothing else has caught: logs it and tells the user. The caller then ends
/// the process. `activeForm` is the caption of the active window, if there is one.
void errhand(const AppMisc& app, const std::exception& fault, const QString& activeForm,
             const std::function<void()>& closeDatabase);

/// The same for the starter, which holds no database open to close.
void ZQstart_errhand(const AppMisc& app, const Error& error, const QString& activeForm);

/// Records the faults of a transfer in the log, so that the transfer can go on and test a status.
class INetErrorHandler {
public:
    explicit INetErrorHandler(const AppMisc& app) : app(app) {}

    void InitVals() { cErrorStatus.clear(); }
    /// Sets the status and logs the error block.
    void ErrorTrap(const Error& error);
    /// Runs one step with the status cleared and its faults trapped, and says whether it had none.
    [[nodiscard]] bool Attempt(const std::function<void()>& step);

    QString cErrorStatus;  ///< "BAD" from a trapped fault to the next InitVals.

private:
    const AppMisc& app;
};

}  // namespace zq
