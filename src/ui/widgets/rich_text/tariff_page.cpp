#include "ui/widgets/rich_text/tariff_page.h"

#include "outputs/tariff_text.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {

void TxGenSetPageData(TextSheet& sheet, Desktop& desktop, TariffKey tariff, const TariffPage& defaults) {
    sheet.SetPage(PageSetupOf(ReadTariffPage(desktop.Database(), tariff, defaults)));
}

}  // namespace zq
