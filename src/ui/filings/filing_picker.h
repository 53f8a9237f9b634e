#pragma once

#include "ui/filings/list_boxes.h"
#include "ui/widgets/form_entry.h"

namespace zq {

struct FilingOption {
    FilingKey filing;
    QString letter;
};

/// Picks one filing of a tariff, which becomes its working filing, and one of that filing's options.
class SELECTREVISION final : public form_entry {
public:
    static constexpr auto kName = "SELECTREVISION";

    SELECTREVISION(Workspace& workspace, TariffKey tariff, FilingChoice choice, bool atPointer = false);

    [[nodiscard]] FilingOption Result() const { return selection; }

private:
    bool Init() override;
    void ShowOptions();
    void Select();

    const FilingChoice choice;
    FilingOption selection;
    listrevisions* const listrevisions1 = new listrevisions("listrevisions1");
    QComboBox* const cboOpt = MakeComboBox("cboOpt");
    QPushButton* const btnselect = MakeDefaultButton("btnselect", "&Select", [this] { Select(); });
};

}  // namespace zq
