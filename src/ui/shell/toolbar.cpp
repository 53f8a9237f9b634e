#include "ui/shell/toolbar.h"

#include <QApplication>

#include "tariff/current_tariff.h"
#include "ui/contents/contents_window.h"
#include "ui/filings/filings_window.h"
#include "ui/widgets/command.h"
#include "ui/widgets/pickers.h"

namespace zq {

basetbar::basetbar(Workspace& workspace) : workspace(workspace), desktop(workspace.desktop) {
    setObjectName("oToolBar1");
    setMovable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);

    auto* separator = Named("Shape1", new QFrame);
    separator->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    QPushButton* btnUser = WithTip("Current User: " + desktop.app.cUserID, MakeButton(
                                                                               "btnUser", {}, [] {}, "user"));
    btnUser->setFlat(true);
    btnUser->setFocusPolicy(Qt::NoFocus);
    QWidget* controls = Panel(Across({
        Grow(cboRespondent1, 2),
        MakeLabel("   Tariff:  ", "Label1"),
        Grow(cboTariff1, 2),
        separator,
        MakeButton(
            "btnTariffContents", "Tariff Contents", [this] { ShowContents(); }, "contents"),
        MakeButton(
            "btnRevisions", "Revise/File", [this] { ShowFilings(); }, "filing"),
        Gap(),
        btnUser,
    }));
    controls->layout()->setContentsMargins(6, 3, 6, 3);
    addWidget(controls);

    connect(cboRespondent1, &QComboBox::activated, this,
            [this] { RunCommand(this, "Choose Company", [this] { ChooseCompany(); }); });
    connect(cboTariff1, &QComboBox::activated, this,
            [this] { RunCommand(this, "Choose Tariff", [this] { ChooseTariff(); }); });
    connect(&workspace, &Workspace::TariffListChanged, this, &basetbar::Setup);
    connect(&workspace, &Workspace::ToolbarAvailable, this, [this](bool now) {
        available = now;
        setEnabled(available && desktop.app.lAppOK2Run);
    });
    Setup();
}

void basetbar::Setup() {
    setEnabled(available && desktop.app.lAppOK2Run);
    ListCompanies(cboRespondent1, desktop);
    FindID(cboRespondent1, desktop.context.nRespondentID);
    ListTariffs(cboTariff1, desktop);
    FindID(cboTariff1, desktop.context.nTariffID);

    // The menu must never act on another tariff than the one that is shown here.
    const TariffKey shown{desktop.context.nRespondentID, cboTariff1->currentData().toInt()};
    if (desktop.HasUsableDatabase() && shown != desktop.context.CurrentTariff()) {
        SetTariffData(desktop, shown);
    }
}

void basetbar::ChooseCompany() {
    SetCompanyData(desktop, cboRespondent1->currentData().toInt());
    Setup();
    ChooseTariff();
}

void basetbar::ChooseTariff() {
    SetTariffData(desktop, {desktop.context.nRespondentID, cboTariff1->currentData().toInt()});
    // A colleague may have added or deleted a tariff since the list was made.
    Setup();
    const auto showsIt = [this](const CONTENTS* form) {
        return form->Shows(desktop.context.CurrentTariff());
    };
    if (std::ranges::none_of(workspace.Forms<CONTENTS>(), showsIt)) {
        ShowContents();
    }
}

bool basetbar::CanOpenWindows() const {
    return desktop.app.lAppOK2Run && desktop.context.nTariffID > 0 && !QApplication::activeModalWidget();
}

void basetbar::ShowContents() {
    if (CanOpenWindows()) {
        workspace.DoForm<CONTENTS>(desktop.context.CurrentTariff());
    }
}

void basetbar::ShowFilings() {
    if (CanOpenWindows()) {
        workspace.DoForm<REVISIONS>(desktop.context.CurrentTariff());
    }
}

}  // namespace zq
