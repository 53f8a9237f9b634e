#pragma once

#include "framework/prompter.h"
#include "platform/tables/container.h"
#include "tariff/records.h"

namespace zq {

/// Everything that keeps a filing from being sent, as the user reads it; empty when nothing does.
[[nodiscard]] QString ValidationFailures(Container& database, const FilingRow& filing);

/// The lines that name a filing, its tariff and its company at the top of a message.
[[nodiscard]] QString FilingHeading(Container& database, const FilingRow& filing);

/// The message that lists every rule of its type which a filing breaks; nothing when it may be sent.
[[nodiscard]] Refusal SubmitValidate(Container& database, const FilingRow& filing);

}  // namespace zq
