#pragma once

#include "tariff/tariffs.h"
#include "ui/widgets/contact_boxes.h"
#include "ui/widgets/form_entry.h"
#include "ui/widgets/tariff_history_group.h"

namespace zq {

/// Makes a new tariff of Word documents, for the company of the given tariff.
class WORDIMPORT final : public form_entry {
public:
    static constexpr auto kName = "WORDIMPORT";

    WORDIMPORT(Workspace& workspace, TariffKey tariff);

private:
    bool Init() override;
    void DoImport();

    QLineEdit* const txtTitle = MakeTextBox("txtTitle", kTariffTitleLength);
    OptionGroup* const ogPrevTariff = MakeTariffHistoryGroup();
    QLineEdit* const txtImportFile = MakeTextBox("txtImportFile");
    const ContactBoxes contacts;
};

}  // namespace zq
