#pragma once

#include "ui/widgets/workspace.h"

namespace zq {

/// Previews ZEMB's published filing rules.
void ShowFilingRules(Workspace& workspace);

/// Previews the summary of a filing and, on top of it, the listing of its sections.
void ShowFilingSummary(Workspace& workspace, FilingKey filing);

}  // namespace zq
