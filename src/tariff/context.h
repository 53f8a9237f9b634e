#pragma once

#include <QDate>
#include <QString>

#include <map>
#include <optional>

#include "tariff/keys.h"
#include "tariff/status_code.h"

namespace zq {

/// The page size and margins of a tariff, in inches. What a tariff never set is the same for the editor, the
/// previews, the printed tariff and every export, so that lines wrap on the screen as they will on paper.
struct TariffPage {
    double nPageHeight = 11;
    double nPageWidth = 8.5;
    double nPageMarginTop = 1;
    double nPageMarginBottom = 1;
    double nPageMarginLeft = 1;
    double nPageMarginRight = 1;
    bool operator==(const TariffPage&) const = default;
};

/// What the user last copied. It names the section; the text is read at each paste.
struct SectionCopy {
    SectionKey CopySect;
    bool CopySectIncludeChildren = false;
    QString CopySectDesc;   ///< Its number and title.
    QDate CopySectEffDate;  ///< The day whose versions in force are pasted.
};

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
    TariffPage page;     ///< Of the current tariff.
    std::optional<SectionCopy> clipboard;
    std::map<TariffKey, int> aWorkingRev;  ///< The filing last worked on, by tariff.

    [[nodiscard]] TariffKey CurrentTariff() const { return {nRespondentID, nTariffID}; }
    void SectionSetCopy(SectionCopy copy) { clipboard = std::move(copy); }
};

}  // namespace zq
