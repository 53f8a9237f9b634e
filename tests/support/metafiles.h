#pragma once

#include <QByteArray>

// Small Windows metafiles of a known picture, as word processors put them into RTF.

namespace zq {

/// A metafile of a window 100 units square that paints its left half red and its right half blue.
[[nodiscard]] QByteArray StandardMetafile();
/// The same picture as an enhanced metafile, 100 pixels square.
[[nodiscard]] QByteArray EnhancedMetafile();

}  // namespace zq
