#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>

#include "platform/richtext/document.h"

class QMimeData;

// Documents as bytes and as files. Every failure is an Error whose text is fit for the user.

namespace zq {

enum class DocumentFormat { Stored = 3, Html = 4, Rtf = 5, Word = 9, Pdf = 12 };

/// Reads by content: RTF (the stored form), Word, HTML or plain text. No bytes are an empty document.
[[nodiscard]] RichDocument ReadDocument(const QByteArray& bytes);

/// Inserts the body of what ReadDocument would read, as InsertRtf does. The quick way to join stored texts.
ReadingLosses InsertDocument(QTextCursor& cursor, const QByteArray& bytes);

[[nodiscard]] QByteArray WriteDocument(const RichDocument& document,
                                       DocumentFormat format = DocumentFormat::Stored);

/// Reads a file by content, except that only a ".txt" file may be plain text. An error names the file.
[[nodiscard]] RichDocument LoadDocument(const QString& path);

/// Loads many files, far quicker than one by one when they are binary Word files, and hands them to `take` in
/// order. `progress` is called again and again meanwhile with the number of files that are ready.
/// Throws at the first file that cannot be read.
void LoadDocuments(const QStringList& paths, const std::function<void(int index, RichDocument)>& take,
                   const std::function<void(int ready)>& progress = {});

/// Creates or replaces a file. A failure names the file and the reason, and leaves an earlier file intact.
void SaveDocument(const RichDocument& document, const QString& path, DocumentFormat format);

/// Puts a selection on a clipboard or drag as RTF, HTML and plain text.
[[nodiscard]] std::unique_ptr<QMimeData> CopySelection(const QTextCursor& selection);
[[nodiscard]] bool CanPaste(const QMimeData& data);
/// Replaces the selection by the richest form that `data` offers, reduced to what survives saving, and tells
/// what that left out.
ReadingLosses Paste(QTextCursor& cursor, const QMimeData& data);

}  // namespace zq
