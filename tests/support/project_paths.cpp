/*
 * Puts a folder fixed at compile time in front of a relative path.
 */
#include "support/project_paths.h"

namespace zq {

QString SourcePath(const QString& relative) {
    return ZQ_SOURCE_FOLDER "/" + relative;
}

QString BuildPath(const QString& relative) {
    return ZQ_BUILD_FOLDER "/" + relative;
}

}  // namespace zq
