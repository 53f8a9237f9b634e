#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>

namespace zq {

inline constexpr int kWindowMargin = 12;
inline constexpr int kControlSpacing = 8;

inline constexpr QColor kAccentColor(0x2b, 0x62, 0xa3);
inline constexpr QColor kBannerColor(0xdf, 0xe9, 0xf5);
inline constexpr QColor kWarningColor(0xb4, 0x23, 0x18);
/// Marks the sorted column, and whatever else must catch the eye.
inline constexpr QColor kMarkerColor(255, 255, 0);

/// Gives all windows the same style, colours, font and spacing, whatever the desktop's own are.
void ApplyLook();

/// One of the pictures of resources/icons, by its name without the extension.
[[nodiscard]] QIcon AppIcon(const QString& name);

/// Sets one colour of a widget, whether it is enabled or not.
void Tint(QWidget* widget, QPalette::ColorRole role, const QColor& color);

}  // namespace zq
