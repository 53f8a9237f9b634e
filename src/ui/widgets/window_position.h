#pragma once

#include <QRect>

#include <optional>

#include "framework/app_misc.h"

namespace zq {

/// A window's entry in the display file; nothing when it is missing or damaged.
[[nodiscard]] std::optional<QRect> SavedPosition(const AppMisc& app, const QString& window);
/// A display file that cannot be written costs a line in the log, and never keeps a window from closing.
void SavePosition(const AppMisc& app, const QString& window, const QRect& place);

/// `place` moved as little as needed to lie inside `bounds`; if it is too large, its top left corner does.
[[nodiscard]] QRect PulledInto(const QRect& bounds, QRect place);

}  // namespace zq
