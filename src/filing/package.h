#pragma once

#include "tariff/desktop.h"

// A filing reaches ZEMB as a small database of its own, in a zip. The server relies on every name here.

namespace zq {

/// "ZQ_00123400050012_rev.zip"; nothing when an id is too wide for its place.
[[nodiscard]] std::optional<QString> PackageName(FilingKey filing, bool initial);

/// Each writes the package's database into a folder, from one state of the shared one. Throws on failure.
void InitialFilingExtract(Desktop& desktop, const QString& folder, FilingKey filing);
void RevisionFilingExtract(Desktop& desktop, const QString& folder, FilingKey filing);

}  // namespace zq
