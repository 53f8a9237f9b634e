#pragma once

#include "framework/server_link.h"
#include "tariff/desktop.h"

// Both operations hold the whole conversation with the user. Afterwards the caller reads the filing again,
// whatever the result; that of a baseline filing also changes the status of its tariff.

namespace zq {

/// Validates a filing, asks for confirmation, marks it as sent, packs it and uploads it. When a step fails
/// the filing is unsent again. `showStatus` is given the progress of packing and uploading, and at last an
/// empty text.
bool SubmitFiling(Desktop& desktop, FilingKey filing, const StatusText& showStatus = {});

/// The way out for a filing that is marked as sent but never arrived: asks, and then makes it unsent.
bool ResetSubmission(Desktop& desktop, FilingKey filing);

}  // namespace zq
