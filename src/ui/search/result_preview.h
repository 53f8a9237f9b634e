#pragma once

#include "search/result_table.h"
#include "tariff/desktop.h"
#include "ui/widgets/controls.h"

namespace zq {

class TextSheet;

/// Shows a found version with the text that was searched for highlighted.
class ResultPreview final : public QWidget {
public:
    /// Lines wrap as on the pages of `tariff`.
    ResultPreview(Desktop& desktop, TariffKey tariff);

    void SetViewSections(const ListedResult& result, const VPSRCHRSLT& table);
    void Clear();

private:
    Desktop& desktop;
    const TariffKey tariff;
    QLineEdit* const txtSectNum = MakeInfoBox("txtSectNum");
    QLineEdit* const txtSectTitle = MakeInfoBox("txtSectTitle");
    QLineEdit* const txtEffectiveDate = MakeInfoBox("txtEffectiveDate");
    QLineEdit* const txtRetiredDate = MakeInfoBox("txtRetiredDate");
    QLineEdit* const txtSectTextStatus = MakeInfoBox("txtSectTextStatus");
    TextSheet* const oTx;
};

}  // namespace zq
