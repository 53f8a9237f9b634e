#pragma once

#include "tariff/desktop.h"
#include "tariff/records.h"

// Changes to the sections that an open filing already holds or takes from its associated filing. The rows
// come from a list and may be out of date; only their identity counts.

namespace zq {

/// Asks, and then removes a section with its subsections of the same option: all or, with a message, none.
bool RemoveFromFiling(Desktop& desktop, const ProposedRow& section);

/// Whether the filing has an associated filing to take sections from; the user is told when not.
[[nodiscard]] bool CanLinkSections(Prompter& prompter, const FilingRow& filing);
/// Copies sections of the associated filing into option A, each linked to its original. Passes over those
/// that the filing has already, and says so.
bool LinkSections(Desktop& desktop, FilingKey filing, const std::vector<ProposedRow>& originals);

/// Whether the filing may propose this date; the user is told why not.
[[nodiscard]] bool CanProposeDate(Desktop& desktop, const FilingRow& filing, QDate date);

// These two pass over the sections that a colleague is editing, and say so.

void SetProposedDates(Desktop& desktop, FilingKey filing, const std::vector<ProposedRow>& sections,
                      QDate date);
/// Makes pro forma sections open, and all others pro forma.
void ToggleProForma(Desktop& desktop, FilingKey filing, const std::vector<ProposedRow>& sections);

}  // namespace zq
