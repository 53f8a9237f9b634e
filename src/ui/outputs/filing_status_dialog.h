#pragma once

#include <span>

#include "outputs/filing_reports.h"
#include "ui/widgets/form_entry.h"

namespace zq {

/// Asks which statuses the filing status report covers, and previews it.
class RPTFILINGSTAT final : public form_entry {
public:
    /// For the current tariff, in place of one that is open.
    static void Open(Workspace& workspace);

    RPTFILINGSTAT(Workspace& workspace, TariffKey tariff);

private:
    /// A box for all statuses, and some for single ones; the two kinds exclude each other.
    struct StatusChoice {
        [[nodiscard]] QGroupBox* Arranged(const QString& title, const QString& label) const;
        [[nodiscard]] std::vector<StatusCode> Chosen() const;

        std::span<const StatusCode> everyStatus;
        QCheckBox* all;
        std::vector<std::pair<QCheckBox*, StatusCode>> singles;
    };

    void RunReport();

    const StatusChoice filings{kAllFilingStatuses,
                               MakeCheckBox("chkRevAll", "All Statuses", true),
                               {{MakeCheckBox("chkRevFiled", "Filed"), StatusCode::Pending},
                                {MakeCheckBox("chkRevOpen", "Work in Progress"), StatusCode::Open}}};
    const StatusChoice sections{kAllSectionStatuses,
                                MakeCheckBox("chkSectAll", "All Statuses", true),
                                {{MakeCheckBox("chkSectOpen", "Work in Progress"), StatusCode::Open},
                                 {MakeCheckBox("chkSectEff", "Effective"), StatusCode::Accepted},
                                 {MakeCheckBox("chkSectPending", "Pending"), StatusCode::Pending},
                                 {MakeCheckBox("chkSectRej", "Rejected"), StatusCode::Rejected}}};
};

}  // namespace zq
