#pragma once

#include <QLineEdit>

#include "tariff/status_code.h"

namespace zq {

/// Shows the status of a section version in a word or two, on yellow when it is only pro forma. An accepted
/// version that a later one has replaced by then is shown as such.
[[nodiscard]] QLineEdit* MakeStatusBox(const QString& name, StatusCode status, bool superseded = false);

}  // namespace zq
