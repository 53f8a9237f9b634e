#pragma once

#include "ui/filings/list_boxes.h"
#include "ui/widgets/form_entry.h"

namespace zq {

struct FilingOption {
    FilingKey filing;
    QString letter;
};

/// Where the filing picker opens.
enum class PickerPlace {
    Centred,  ///< On the main window.
    AtMenu,   ///< Where the shortcut menu opened whose bar asked for it.
    Corner    ///< Near the top left corner of the main window.
};

/// Picks one filing of a tariff, which becomes its working filing, and one of that filing's options.
class SELECTREVISION final : public form_entry {
public:
    static constexpr auto kName = "SELECTREVISION";

    SELECTREVISION(Workspace& workspace, TariffKey tariff, FilingChoice choice,
                   PickerPlace place = PickerPlace::Centred);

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
