#pragma once

#include "tariff/desktop.h"
#include "tariff/filing_types.h"

// A filing's definition: its type, title, comments and contacts, the earlier filing that it refers to, and
// the tags that its type asks for. Whatever refuses here tells the user why and changes nothing.

namespace zq {

inline constexpr int kFilingTitleLength = 240;
/// The type of a filing for which none was chosen.
inline constexpr int kNoFilingType = -1;

/// Whether a filing of this type refers to an earlier one.
[[nodiscard]] bool TakesAssociatedFiling(const FilingTypes& types, int type);
/// Makes a definition refer to a filing, or with 0 to none.
void Associate(FilingRow& definition, int earlier);

/// Fills the blank contacts from the tariff's defaults. False when that changes nothing.
bool FillDefaultContacts(Container& database, FilingRow& definition);

/// Whether the tariff can have another filing.
[[nodiscard]] bool CanCreateFiling(Desktop& desktop, TariffKey tariff);
/// Stores a new open filing with the attachments that its type asks for.
[[nodiscard]] std::optional<FilingKey> CreateFiling(Desktop& desktop, FilingRow definition);

/// The filing as it is stored, provided that it can still be redefined.
[[nodiscard]] std::optional<FilingRow> FilingToRedefine(Desktop& desktop, FilingKey filing);

enum class Redefinition { Stored, Refused, TypeChangeDeclined };

/// Stores the definition that the user made out of `original`. Another type replaces the attachments, after a
/// question; another associated filing removes the sections taken from the former one. Refused when a
/// colleague has changed either of the two since, whose work would go with them.
[[nodiscard]] Redefinition RedefineFiling(Desktop& desktop, const FilingRow& original,
                                          const FilingRow& definition);

/// Readies a filing for another associated filing: asks, and then removes all its sections. True at once when
/// it has none.
[[nodiscard]] bool ClearForNewAssociation(Desktop& desktop, FilingKey filing);

/// Asks, and then deletes an open filing with its sections and attachments.
bool DeleteFiling(Desktop& desktop, FilingKey filing);

/// Gives an open filing the option after its last one, up to Z.
bool AddOption(Desktop& desktop, FilingKey filing);
/// Takes the last option away, unless it is the first or holds a section.
bool RemoveLastOption(Desktop& desktop, FilingKey filing);

}  // namespace zq
