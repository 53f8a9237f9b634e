#pragma once

#include "tariff/desktop.h"

namespace zq {

class TextSheet;

/// Gives a sheet the page size and margins of a tariff, so that its lines wrap as they will print.
void TxGenSetPageData(TextSheet& sheet, Desktop& desktop, TariffKey tariff);

}  // namespace zq
