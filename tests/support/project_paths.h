#pragma once

#include <QString>

namespace zq {

/// A file of the source tree, such as "resources/schema.sql".
[[nodiscard]] QString SourcePath(const QString& relative);
/// A file of the build tree, such as "bin/ZQSTART".
[[nodiscard]] QString BuildPath(const QString& relative);

}  // namespace zq
