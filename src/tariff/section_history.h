#pragma once

#include "tariff/desktop.h"
#include "tariff/records.h"

namespace zq {

/// A version of a section, accepted or proposed, with what its filing says of it.
struct HistoryRow : SectionVersion {
    QString table;   ///< Where the version is stored.
    int rev_id = 0;  ///< Its filing; 0 for a baseline version.
    QString text_status;
    QString ZEMB_docket;
};

/// Every accepted version and every proposal that is undecided or suspended, by effective date and priority.
[[nodiscard]] std::vector<HistoryRow> SectionHistory(Desktop& desktop, SectionKey section);

/// The version to show first on a day: the earliest accepted one not retired before it, or else the last.
/// The history must not be empty.
[[nodiscard]] const HistoryRow& LeadingVersion(const std::vector<HistoryRow>& history, QDate day);

/// The stored text; empty when the version is gone.
[[nodiscard]] QByteArray ReadSectionText(Container& database, const HistoryRow& version);

/// All accepted versions of a section.
[[nodiscard]] std::vector<ApprovedRow> AcceptedVersions(Container& database, SectionKey section);

/// What a revision starts from: of the versions in force on a day, that of the highest priority.
[[nodiscard]] std::optional<ApprovedRow> VersionToRevise(Container& database, SectionKey section, QDate day);
/// What a cancellation ends: the version without a retired date.
[[nodiscard]] std::optional<ApprovedRow> OpenEndedVersion(Container& database, SectionKey section);

}  // namespace zq
