#pragma once

#include "tariff/desktop.h"
#include "tariff/records.h"

namespace zq {

inline constexpr int kTariffTitleLength = 150;

// Tags of a tariff's `misc_other`, and ours alone: ZEMB's replies never write the tariff's row, and a copy of
// a filing does not carry them. A later answer may take back ZEMB's acceptance of a cancellation, but not the
// end it set, and once the answer's status no longer tells of it, these do. They belong to the answers that
// this tariff was given: a tariff imported from it starts without them.
inline constexpr auto kTariffEndedTag = "TARIFF ENDED";  ///< The day from which the whole tariff has ended.
inline constexpr auto kSectionsEndedTag = "SECTIONS ENDED";  ///< "12:2026-07-01 15:2026-03-01": id and day.

/// Creates a tariff with its baseline filing and that filing's attachment slots. Gives nothing, and says why,
/// when the title is taken or the database is busy. `furnish` fills the new tariff within the same
/// transaction, and can call it off.
[[nodiscard]] std::optional<TariffKey> CreateNewTariff(Desktop& desktop, int company, const QString& title,
                                                       const QString& program, bool filedBefore,
                                                       const std::function<bool(TariffKey)>& furnish = {});

/// The same as one silent step of a larger transaction.
[[nodiscard]] std::optional<TariffKey> InsertTariff(Container& database, int company, const QString& title,
                                                    const QString& program, bool filedBefore);

/// The filing type of a baseline request under a program; 0 when there is none.
[[nodiscard]] int BaselineFilingType(Container& database, const QString& program, bool filedBefore);

/// Gives a tariff a title that no other of its company has, or says why not.
[[nodiscard]] bool RenameTariff(Desktop& desktop, TariffKey tariff, const QString& title);

/// Whether a tariff of the company, other than `except`, has the title; case and outer blanks do not count.
[[nodiscard]] bool TariffTitleTaken(Container& database, int company, const QString& title, int except = -1);
/// What the user is told then.
[[nodiscard]] Message TariffTitleTakenMessage();

/// Whether the sections can be changed without a filing, as they can until the baseline is filed.
[[nodiscard]] bool IsEditedInPlace(Container& database, TariffKey tariff);
/// What the user is told whose window was opened before that.
[[nodiscard]] Message NoLongerEditableMessage();

/// Only a tariff whose baseline was never filed can go.
[[nodiscard]] bool CanDeleteTariff(Container& database, TariffKey tariff);
/// Deletes everything that belongs to such a tariff, or nothing.
[[nodiscard]] bool DeleteTariff(Container& database, TariffKey tariff);

/// The decoded status; Invalid for a missing tariff and for a status that was tampered with.
[[nodiscard]] StatusCode GetTariffStatus(Container& database, TariffKey tariff);
/// The same, but warns the user of tampering.
[[nodiscard]] StatusCode TariffGetStatus(Desktop& desktop, TariffKey tariff);

/// The title, or "<Tariff Not Found>".
[[nodiscard]] QString GetTariffTitle(Container& database, TariffKey tariff);

}  // namespace zq
