/*
 * Reads the tariff's page from the desktop's database and converts it before the sheet takes it.
 */
#include "ui/widgets/rich_text/tariff_page.h"

#include "outputs/tariff_text.h"
#include "tariff/tariff_options.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {

void TxGenSetPageData(TextSheet& sheet, Desktop& desktop, TariffKey tariff) {
    sheet.SetPage(PageSetupOf(ReadTariffPage(desktop.Database(), tariff)));
}

}  // namespace zq
