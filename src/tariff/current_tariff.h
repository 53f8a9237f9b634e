#pragma once

#include "tariff/desktop.h"

// Moves the working context. Each choice is remembered in the info file for the next start; windows that are
// open keep the tariff they were opened with.

namespace zq {

inline constexpr auto kLastCompanyTag = "PREV RESP";
inline constexpr auto kLastTariffTag = "PREV TARIFF";

/// Makes a company current, or else the first one, together with its first tariff.
void SetCompanyData(Desktop& desktop, int company);

/// Makes a tariff of the current company current, or else that company's first one.
void SetTariffData(Desktop& desktop, TariffKey tariff);

/// Loads the page set-up of the current tariff into the context.
void TxSetMarginData(Desktop& desktop);

/// Asks for the folder that holds a container until the user finds it or cancels, and makes it the database
/// folder. It does not open the container.
[[nodiscard]] bool GetDBFolder(Desktop& desktop, const QString& containerName);

}  // namespace zq
