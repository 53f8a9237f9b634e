#pragma once

#include "platform/tables/row.h"

// Which version of a section is in force on which day. ZEMB dates its own copy of the tariff by the same
// rules, oddities included, so the two agree only while these stay as they are.
//
// A version runs from its effective date to the day before its retired date. One that loses to another on the
// same day is kept, retired on its own effective date.

namespace zq {

/// As much of an accepted version as dating needs, all of it in an index of the table, since applying an
/// answer reads every version of each section that it reaches.
struct DatedVersion : Row {
    int sect_id = 0;
    int rev_id = 0;
    QString option_letter;
    int parent_id = 0;
    QString tree_str;
    QDate effective_date;
    QDate retired_date;
    int apply_ord = 0;

    ZQ_FIELDS(sect_id, rev_id, option_letter, parent_id, tree_str, effective_date, retired_date, apply_ord);
};

/// The versions of one section, in stored order.
using Versions = std::vector<DatedVersion>;

/// Gives a newly accepted version its retired date, and retires the version that it supersedes.
void FitIn(DatedVersion& newcomer, Versions& others);

/// Gives the days of a version that was taken out to the one that would hold them had it never been accepted:
/// the version that it superseded, or one that lost its first day to it. Changes no other day. `others` are
/// in the order in which they were accepted.
void CloseGap(const DatedVersion& removed, Versions& others);

}  // namespace zq
