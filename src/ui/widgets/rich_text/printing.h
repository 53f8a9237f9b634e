#pragma once

#include "platform/richtext/document.h"

namespace zq {

class Workspace;

/// Lets the user choose and set up the printer for the rest of the run.
void PrinterSetup(Workspace& workspace);

/// Prints one copy of all pages on that printer, without a dialog. When there is no printer or the job fails,
/// tells the user and returns false.
bool PrintDocument(Workspace& workspace, const RichDocument& document, const QString& jobName);

}  // namespace zq
