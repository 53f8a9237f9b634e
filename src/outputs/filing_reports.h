#pragma once

#include <array>

#include "platform/richtext/document.h"
#include "tariff/desktop.h"

namespace zq {

/// What "All Statuses" of the filing status report covers. Filings that have been rejected, withdrawn,
/// suspended, conditionally accepted or filed pro forma are left out; their sections are not.
inline constexpr std::array kAllFilingStatuses{StatusCode::NotBaselined,      StatusCode::BaselinePending,
                                               StatusCode::BaselineRejected,  StatusCode::BaselineAccepted,
                                               StatusCode::BaselineWithdrawn, StatusCode::Open,
                                               StatusCode::Pending,           StatusCode::Accepted};
inline constexpr std::array kAllSectionStatuses{
    StatusCode::NotBaselined,     StatusCode::BaselinePending,   StatusCode::BaselineRejected,
    StatusCode::BaselineAccepted, StatusCode::BaselineWithdrawn, StatusCode::Open,
    StatusCode::Pending,          StatusCode::Accepted,          StatusCode::Rejected,
    StatusCode::Withdrawn,        StatusCode::Suspended,         StatusCode::ConditionallyAccepted,
    StatusCode::ProForma};

/// The filings of the given statuses, each with its sections of the given statuses. A filing without such a
/// section is left out.
[[nodiscard]] RichDocument ReportFilingStatus(Desktop& desktop, TariffKey tariff,
                                              const std::vector<StatusCode>& filingStatuses,
                                              const std::vector<StatusCode>& sectionStatuses);

/// ZEMB's filing types of all programs, each with the attachments it asks for. When there is none, tells the
/// user and gives nothing.
[[nodiscard]] std::optional<RichDocument> FilingRulesListing(Desktop& desktop);

}  // namespace zq
