#pragma once

#include <QByteArray>

#include "platform/richtext/document.h"

// RTF, the form in which texts are stored.

namespace zq {

[[nodiscard]] bool IsRtf(const QByteArray& bytes);

/// Formatting that the document cannot hold is dropped, and so is hidden text; the losses say what was.
/// Throws when the bytes are not RTF, are cut short or would take more memory than a document may.
[[nodiscard]] RichDocument ReadRtf(const QByteArray& bytes);

/// Inserts the body of an RTF document in place of the selection, as one undo step, and leaves the cursor
/// behind it. An empty paragraph at the cursor takes the format of the first one read. Inside a table, cells
/// arrive as paragraphs. Throws as ReadRtf does, before anything has changed.
ReadingLosses InsertRtf(QTextCursor& cursor, const QByteArray& bytes);

/// Equal documents give equal bytes, all of them ASCII.
[[nodiscard]] QByteArray WriteRtf(const RichDocument& document);
/// A text alone, on the default page.
[[nodiscard]] QByteArray WriteRtf(const QTextDocument& body);

}  // namespace zq
