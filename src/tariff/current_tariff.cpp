#include "tariff/current_tariff.h"

#include <QDir>
#include <QFileInfo>

#include "platform/os/files.h"
#include "tariff/records.h"
#include "tariff/statuses.h"
#include "tariff/tariff_options.h"

namespace zq {

void SetCompanyData(Desktop& desktop, int company) {
    const ScopedProgress progress(desktop.prompter, "Retrieving and Arranging Data");
    auto row = desktop.Database().First<CompanyRow>(OfCompany(company));
    if (!row) {
        row = desktop.Database().First<CompanyRow>();
    }
    ZEMBTARIFF& context = desktop.context;
    context.nRespondentID = row ? row->respondent_id : -1;
    context.cCompanyName = row ? row->respondent_name : "<No Company in System>";
    desktop.app.SetInfo(kLastCompanyTag, QString::number(context.nRespondentID));
    SetTariffData(desktop, {context.nRespondentID, -1});
}

void SetTariffData(Desktop& desktop, TariffKey tariff) {
    const ScopedProgress progress(desktop.prompter, "Retrieving and Arranging Data");
    auto row = desktop.Database().First<TariffRow>(Of(tariff));
    if (!row) {
        row = desktop.Database().First<TariffRow>(OfCompany(tariff.respondent_id));
    }
    ZEMBTARIFF& context = desktop.context;
    context.nTariffID = row ? row->tariff_id : -1;
    context.cTariffTitle = row ? row->tariff_title : "<No Tariffs for Company>";
    context.nTariffStatus =
        row ? DecodeStatus(row->Tariff(), row->tariff_status, desktop.prompter) : StatusCode::NotBaselined;
    desktop.app.SetInfo(kLastTariffTag, QString::number(context.nTariffID));
    TxSetMarginData(desktop);
}

void TxSetMarginData(Desktop& desktop) {
    desktop.context.page = ReadTariffPage(desktop.Database(), desktop.context.CurrentTariff());
}

bool GetDBFolder(Desktop& desktop, const QString& containerName) {
    const QString fileName = QFileInfo(containerName).completeBaseName() + ".dbc";
    const QString start = desktop.context.cDBDir.isEmpty() ? QDir::currentPath() : desktop.context.cDBDir;
    while (const auto folder = desktop.prompter.PickFolder({"App DB Folder", start})) {
        if (QFileInfo(PathIn(*folder, fileName)).isFile()) {
            desktop.context.cDBDir = *folder;
            desktop.app.SetDatabaseFolder(*folder);
            return true;
        }
        desktop.prompter.Tell({"Program database not found",
                               "The Program database (" + fileName +
                                   ") was not found in the selected folder\n\n"
                                   "Please re-select the folder or cancel the operation\n\n",
                               Icon::Stop});
    }
    return false;
}

}  // namespace zq
