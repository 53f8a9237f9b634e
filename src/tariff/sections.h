#pragma once

#include "tariff/desktop.h"
#include "tariff/records.h"

// The structure of a tariff that is not yet baselined, whose sections are edited in place.

namespace zq {

/// Appends the working version of a section under its `parent_id`, and returns it with its tree path and
/// record number. A step of the caller's transaction.
ApprovedRow SectionAddNew(Container& database, ApprovedRow section);

/// The number for a new last child of a section; section 0 stands for the top level.
[[nodiscard]] QString GetNextSectNum(Container& database, SectionKey parent);

/// Adds an empty last child with that number and a new id. Gives nothing, with a message, when no id can be
/// had or the database is busy, and when a colleague has meanwhile filed the tariff or deleted the parent.
[[nodiscard]] std::optional<ApprovedRow> AppendSection(Desktop& desktop, SectionKey parent,
                                                       const QString& title, const QString& companyNumber);

/// What the user is told of a section that the tree still shows.
[[nodiscard]] Message SectionNotFoundMessage();
/// What the user is told of a version that a list still shows after an answer or a colleague replaced it.
[[nodiscard]] Message VersionGoneMessage();

/// How many sections a deletion would take now, which may be more than an old tree shows.
[[nodiscard]] int SubtreeSize(Container& database, SectionKey section);

/// Deletes a section with its descendants. Refused, with a message, while another desktop holds a row of
/// theirs or of a sibling's subtree.
[[nodiscard]] bool SectionDelete(Desktop& desktop, SectionKey section);

/// Gives a section a new number and carries its descendants along.
/// Changes nothing, and says so, while another desktop holds one of their rows.
[[nodiscard]] bool SectionRenumber(Desktop& desktop, SectionKey section, const QString& number);

/// Adds `amount` to the last level of each of the sections and carries their descendants along: all or none.
/// Refused, with a message, while another desktop holds any accepted version.
[[nodiscard]] bool BumpSectionNumbers(Desktop& desktop, TariffKey tariff, const std::vector<int>& siblings,
                                      int amount);

}  // namespace zq
