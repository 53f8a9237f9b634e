#pragma once

#include "tariff/desktop.h"
#include "tariff/records.h"

// The three ways in which a section of a baselined tariff enters a filing. Each gives the new row of
// ZQ_UNDER_REVISION, or tells the user why not: the section is already in that option, the filing is no
// longer open, or a row is locked.

namespace zq {

/// The priority with which every proposed version starts.
inline constexpr int kDefaultPriority = 500;

enum class NewSection { Section, Subsection };

/// The section under which a new one goes. The default is the top level.
struct ParentSection {
    int sect_id = 0;
    QString tree_str;  ///< May be empty.
    QString sect_num;
};

/// Proposes an empty section with a new id, numbered "<TBD>" under its parent. The caller opens the editor on
/// it.
[[nodiscard]] std::optional<RecNo> RevSectAdd(Desktop& desktop, NewSection kind, FilingKey filing,
                                              const QString& option, const ParentSection& parent);

/// Proposes an undated copy of an accepted or proposed version, text and all. The caller opens the editor on
/// it.
[[nodiscard]] std::optional<RecNo> RevSectRevise(Desktop& desktop, FilingKey filing, const QString& option,
                                                 const SectionVersion& version,
                                                 const QString& table = ApprovedRow::kTable);

/// Proposes to end the section of a stored version, with its subsections, on a day yet to be given.
[[nodiscard]] std::optional<RecNo> RevSectCancel(Desktop& desktop, FilingKey filing, const QString& option,
                                                 const ApprovedRow& version);

}  // namespace zq
