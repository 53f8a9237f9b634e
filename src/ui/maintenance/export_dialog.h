#pragma once

#include "ui/widgets/form_entry.h"

namespace zq {

/// Writes the export package of one of the company's tariffs.
class EXPORTEFFTARIFF final : public form_entry {
public:
    static constexpr auto kName = "EXPORTEFFTARIFF";

    EXPORTEFFTARIFF(Workspace& workspace, TariffKey tariff);

private:
    [[nodiscard]] TariffKey Selected() const;
    void ShowType();
    void Export();

    QComboBox* const Cbotariff1 = MakeComboBox("Cbotariff1");
    QLineEdit* const txtTariffType = MakeInfoBox("txtTariffType");
    QLineEdit* const txtDir = MakeInfoBox("txtDir");
};

}  // namespace zq
