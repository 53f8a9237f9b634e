#pragma once

#include <QComboBox>

namespace zq {

class TextSheet;

/// `cboZoom`: zooms a sheet by a factor that is picked or typed. One that is out of range gives 100%.
[[nodiscard]] QComboBox* MakeZoomBox(TextSheet& sheet);

}  // namespace zq
