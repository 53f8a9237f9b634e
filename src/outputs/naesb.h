#pragma once

#include "outputs/tariff_text.h"
#include "tariff/desktop.h"

namespace zq {

/// Writes the tariff in force on a day into a folder as linked HTML pages, one a section, with a contents
/// page and a CSV list of the pages; then tells the user. Does nothing when there is no such folder.
void NAESBCreate(Desktop& desktop, TariffKey tariff, QDate day, const QString& folder, Numbering numbering);

}  // namespace zq
