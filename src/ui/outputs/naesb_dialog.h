#pragma once

#include "ui/widgets/form_entry.h"

namespace zq {

/// Writes the tariff in force today as the NAESB set of HTML pages.
class NAESBGEN final : public form_entry {
public:
    static constexpr auto kName = "NAESBGEN";

    NAESBGEN(Workspace& workspace, TariffKey tariff);

private:
    void SelectFolder();
    void Generate();

    QLineEdit* const txtHTMLDir = MakeInfoBox("txtHTMLDir");
    QCheckBox* const chkUseAlt =
        WithTip("Check this to use the Company Specified section number in the output",
                MakeCheckBox("chkUseAlt", "&Use Company Specified Section Number"));
};

}  // namespace zq
