#pragma once

#include "ui/widgets/controls.h"
#include "ui/widgets/layouts.h"

namespace zq {

/// A box for a path with the small button that picks one.
[[nodiscard]] QBoxLayout* WithPicker(QLineEdit* box, const QString& tip, Handler pick,
                                     const QString& buttonName = "btnSelectFolder");

}  // namespace zq
