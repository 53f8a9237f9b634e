#include "ui/widgets/rich_text/tariff_page.h"

#include "tariff/tariff_options.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {

void TxGenSetPageData(TextSheet& sheet, Desktop& desktop, TariffKey tariff) {
    const TariffPage page = ReadTariffPage(desktop.Database(), tariff, kDefaultEditingPage);
    const auto twips = [](double inches) { return qRound(inches * kTwipsPerInch); };
    sheet.SetPage({.width = twips(page.nPageWidth),
                   .height = twips(page.nPageHeight),
                   .left = twips(page.nPageMarginLeft),
                   .right = twips(page.nPageMarginRight),
                   .top = twips(page.nPageMarginTop),
                   .bottom = twips(page.nPageMarginBottom)});
}

}  // namespace zq
