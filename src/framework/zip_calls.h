#pragma once

#include "framework/app_misc.h"
#include "platform/zip/zip.h"

// Packing and unpacking for callers that only go on or stop. The result is 0 for success, else the number of
// the fault, whose reason is logged.

namespace zq {

/// Adds files to an archive, which is created when missing.
[[nodiscard]] int RUN_ZIP(const AppMisc& app, const QString& archive, const QStringList& files,
                          const ZipOptions& options = {});

/// Unpacks every member directly into a folder, replacing files of the same names.
[[nodiscard]] int RUN_UNZIP(const AppMisc& app, const QString& archive, const QString& folder,
                            const ZipOptions& options = {});

}  // namespace zq
