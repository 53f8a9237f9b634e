#pragma once

#include "platform/richtext/document.h"
#include "tariff/desktop.h"
#include "tariff/records.h"

// The documents with which a filing is reviewed, made from ZEMB's templates. Each gives nothing when its
// template is missing or the filing is gone.

namespace zq {

/// How a summary names an attachment; not at all when it gives no name.
using AttachmentNames = std::function<std::optional<QString>(const AttachmentRow&)>;

/// The filing's data, with a table of its sections and one of its attachments, which are named as stored
/// unless `names` is given.
[[nodiscard]] std::optional<RichDocument> RevisionGenerateSummary(Desktop& desktop, FilingKey filing,
                                                                  const AttachmentNames& names = {});

/// The filing's sections with their texts, option by option.
[[nodiscard]] std::optional<RichDocument> RevisionSectionListing(Desktop& desktop, FilingKey filing);

}  // namespace zq
