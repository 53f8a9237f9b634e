#pragma once

#include <optional>

#include "framework/prompter.h"
#include "platform/richtext/formats.h"

namespace zq {

/// Asks where to save a document, and saves it there. Gives the file's path; nothing when the user cancels or
/// has been told why the file could not be written. `start` is a folder or the path to propose.
[[nodiscard]] std::optional<QString> SaveDocumentAs(Prompter& prompter, const RichDocument& document,
                                                    DocumentFormat format, const QString& start);

}  // namespace zq
