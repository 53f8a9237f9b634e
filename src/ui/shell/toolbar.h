#pragma once

#include <QToolBar>

#include "ui/widgets/workspace.h"

namespace zq {

/// Chooses the company and the tariff to work on, and opens that tariff's windows.
class basetbar final : public QToolBar {
public:
    explicit basetbar(Workspace& workspace);

    void ShowContents();
    void ShowFilings();

private:
    void Setup();
    void ChooseCompany();
    void ChooseTariff();
    [[nodiscard]] bool CanOpenWindows() const;

    Workspace& workspace;
    Desktop& desktop;
    QComboBox* const cboRespondent1 = MakeComboBox("cboRespondent1");
    QComboBox* const cboTariff1 = MakeComboBox("cboTariff1");
    bool available = true;
};

}  // namespace zq
