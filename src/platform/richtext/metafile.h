#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QSizeF>

// Pictures in Windows metafiles, which word processors put into RTF, drawn into pictures that the document
// can hold.

namespace zq {

/// A metafile (WMF, with or without its placeable header, or EMF) drawn at `size` pixels as PNG; empty when
/// it could not be read by `deadline`. The reading runs in a program of its own beside this one, so that a
/// hostile picture can neither crash nor hang this program.
[[nodiscard]] QByteArray PngOfMetafile(const QByteArray& metafile, QSizeF size, QDeadlineTimer deadline);

/// A white PNG of `size` pixels in a grey frame, which stands for a picture that could not be read.
[[nodiscard]] QByteArray EmptyFramePng(QSizeF size);

}  // namespace zq
