#pragma once

#include "tariff/desktop.h"
#include "tariff/records.h"

namespace zq {

/// Asks for a folder and writes two Word documents for a word processor to compare: the marked sections of a
/// filing as they are in force today, and as the filing proposes them. Tells the user how it went.
void Compare2Effective(Desktop& desktop, FilingKey filing, std::vector<ProposedRow> marked);

}  // namespace zq
