#pragma once

#include "tariff/tariffs.h"
#include "ui/widgets/form_entry.h"
#include "ui/widgets/tariff_history_group.h"

namespace zq {

/// Makes a new tariff of an export package, for the company of the given tariff.
class IMPORTTARIFF final : public form_entry {
public:
    static constexpr auto kName = "IMPORTTARIFF";

    IMPORTTARIFF(Workspace& workspace, TariffKey tariff);

private:
    void PickPackage();
    void Import();

    QLineEdit* const txtExportFile = MakeInfoBox("txtExportFile");
    QLineEdit* const txtTariffTitle = MakeTextBox("txtTariffTitle", kTariffTitleLength);
    OptionGroup* const ogPrevTariff = MakeTariffHistoryGroup();
};

}  // namespace zq
