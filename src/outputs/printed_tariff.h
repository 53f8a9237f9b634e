#pragma once

#include <set>

#include "outputs/tariff_text.h"
#include "tariff/desktop.h"

namespace zq {

/// What the small lines above each section say.
struct SectionData {
    bool lSectEffDate = false;
    bool lSectStatus = false;
    bool lSectRev = false;
    bool lSectDocket = false;
    bool lSectZEMBOrd = false;
};

struct PrintOptions {
    /// Without headings, the table of contents lists the company's numbers.
    std::optional<Numbering> headings = Numbering::System;
    std::optional<SectionData> sectionData;
    bool lPgBrk = false;   ///< A page break after every section.
    bool lGenToc = false;  ///< A table of contents behind the title page, if ZEMB delivered its template.
    /// The ids of the sections of a partial print. The title page is always printed.
    std::optional<std::set<int>> onlySections;
};

/// The tariff in force on a day (today when empty), on its own page set-up and with page numbers.
[[nodiscard]] RichDocument PrintTariff(Desktop& desktop, TariffKey tariff, QDate day,
                                       const PrintOptions& options);

}  // namespace zq
