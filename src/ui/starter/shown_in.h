#pragma once

#include "framework/server_link.h"

namespace zq {

/// Puts status texts into a label or a text box, and paints it without waiting for the event loop.
template <class Box>
[[nodiscard]] StatusText ShownIn(Box* box) {
    return [box](const QString& text) {
        box->setText(text);
        box->repaint();
    };
}

}  // namespace zq
