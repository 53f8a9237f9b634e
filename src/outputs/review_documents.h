#pragma once

#include "platform/richtext/document.h"
#include "tariff/desktop.h"

// The documents with which a filing is reviewed, made from ZEMB's templates. Each gives nothing when its
// template is missing or the filing is gone.

namespace zq {

/// The filing's data, with a table of its sections and one of its attachments.
[[nodiscard]] std::optional<RichDocument> RevisionGenerateSummary(Desktop& desktop, FilingKey filing);

/// The filing's sections with their texts, option by option.
[[nodiscard]] std::optional<RichDocument> RevisionSectionListing(Desktop& desktop, FilingKey filing);

}  // namespace zq
