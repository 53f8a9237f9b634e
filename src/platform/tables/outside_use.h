#pragma once

#include "platform/os/clock.h"

namespace zq {

/// Whether another program, which knows nothing of our lock files, keeps reading or writing a container.
[[nodiscard]] bool IsInOutsideUse(const QString& path, Clock& clock);

}  // namespace zq
