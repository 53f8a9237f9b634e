#pragma once

#include <QDate>
#include <QString>

#include "tariff/keys.h"
#include "tariff/status_code.h"

namespace zq {

/// The working context of one desktop.
struct ZEMBTARIFF {
    /// The deepest level of a section.
    static constexpr int nMaxLevel = 7;

    int nRespondentID = -1;
    QString cCompanyName;
    int nTariffID = -1;
    QString cTariffTitle;
    StatusCode nTariffStatus = StatusCode::NotBaselined;
    QString cDBDir;      ///< The database folder.
    QDate dCurrEffDate;  ///< The view date: the day whose tariff in force the windows show.

    [[nodiscard]] TariffKey CurrentTariff() const { return {nRespondentID, nTariffID}; }
};

}  // namespace zq
