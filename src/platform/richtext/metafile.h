#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QSizeF>

// Pictures in Windows metafiles, which word processors put into RTF, drawn into pictures that the document
// can hold.

namespace zq {

/// Larger metafiles are refused unread: far more than any picture on a page holds, and the same as the cap on
/// the drawing that one may give.
constexpr qint64 kLargestMetafile = 32 << 20;
/// What one metafile may take to draw.
constexpr qint64 kLongestMetafile = 10'000;

/// A metafile (WMF, with or without its placeable header, or EMF) drawn at `size` pixels as PNG; empty when
/// it cannot be read, or could not be by `deadline` or in kLongestMetafile. The reading runs in a program of
/// its own beside this one, so that a hostile picture can neither crash nor hang this program. What became of
/// each picture is remembered for the life of the program, within a bound on memory, so that showing a text
/// again does not draw its pictures again; a picture cut short by `deadline` alone is tried again next time.
[[nodiscard]] QByteArray PngOfMetafile(const QByteArray& metafile, QSizeF size, QDeadlineTimer deadline);

/// How many times this program has started the reader of metafiles.
[[nodiscard]] int MetafileReaderRuns();

/// A white PNG of `size` pixels in a grey frame, which stands for a picture that could not be read.
[[nodiscard]] QByteArray EmptyFramePng(QSizeF size);

}  // namespace zq
