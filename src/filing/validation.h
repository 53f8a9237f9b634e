#pragma once

#include "tariff/desktop.h"
#include "tariff/records.h"

namespace zq {

/// Everything that keeps a filing from being sent, as the user reads it; empty when nothing does.
[[nodiscard]] QString ValidationFailures(Container& database, const FilingRow& filing);

/// The lines that name a filing, its tariff and its company at the top of a message.
[[nodiscard]] QString FilingHeading(Container& database, const FilingRow& filing);

/// The message that lists a filing's failures.
[[nodiscard]] Message FailedValidation(Container& database, const FilingRow& filing, const QString& failures);

/// Whether a filing meets every rule of its type. Otherwise one message lists all that is missing.
[[nodiscard]] bool SubmitValidate(Desktop& desktop, const FilingRow& filing);

}  // namespace zq
