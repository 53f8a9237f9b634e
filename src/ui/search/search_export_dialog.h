#pragma once

#include "search/result_table.h"
#include "ui/widgets/form_entry.h"

namespace zq {

/// Asks for the folder and the format in which the search results are to be exported.
class SRCHEXPORT final : public form_entry {
public:
    static constexpr auto kName = "SRCHEXPORT";

    SRCHEXPORT(Workspace& workspace, TariffKey tariff, const VPSRCHRSLT& results);

private:
    void SelectFolder();
    void Export();

    const VPSRCHRSLT& results;
    QLineEdit* const txtExportDir = MakeInfoBox("txtExportDir");
    QComboBox* const cboExportType = MakeComboBox("cboExportType");
};

}  // namespace zq
