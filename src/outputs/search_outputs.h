#pragma once

#include "platform/richtext/formats.h"
#include "search/result_table.h"
#include "tariff/desktop.h"

namespace zq {

/// A summary of the results: search by search, and within one by filing.
[[nodiscard]] RichDocument SrchGenerateReport(const VPSRCHRSLT& table, QDate today);

/// Empties a folder, with the user's consent, and fills it with one Word, HTML or PDF document for each
/// result and a reference file that describes them. Tells the user how it went; true when every file was
/// written.
[[nodiscard]] bool SrchExport(Desktop& desktop, const VPSRCHRSLT& table, const QString& folder,
                              DocumentFormat format);

}  // namespace zq
