#pragma once

#include <QStringList>

#include "platform/richtext/document.h"

namespace zq {

/// The words on each page of a PDF file, as another program reads them, with single blanks in between.
[[nodiscard]] QStringList PdfPages(const QString& path);
/// The same for a document as we would print it.
[[nodiscard]] QStringList PdfPages(const RichDocument& document);

}  // namespace zq
