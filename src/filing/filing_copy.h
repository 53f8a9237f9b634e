#pragma once

#include "tariff/desktop.h"
#include "tariff/records.h"

namespace zq {

struct CopyTarget {
    TariffKey tariff;
    QString respondent_name;
    QString tariff_title;
};

/// Whether a filing is of a type that can be copied; the user is told when not.
[[nodiscard]] bool CanCopyFiling(Desktop& desktop, const FilingRow& filing);

/// The baselined tariffs of all companies with the same program as this one, by company and title.
[[nodiscard]] std::vector<CopyTarget> BuildTargetList(Container& database, int company);

/// Copies a filing with its attachments and its sections, undated, into a new open filing that has nothing
/// of ZEMB's answer. It is copied whole or, with a message, not at all. Sections and the associated filing
/// are known by their ids, so the user is asked first when these stand for something else in the target.
[[nodiscard]] std::optional<FilingKey> DoRevCopy(Desktop& desktop, FilingKey source, TariffKey target);

}  // namespace zq
