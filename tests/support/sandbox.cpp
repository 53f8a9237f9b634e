/*
 * Points HOME at a temporary folder and unsets the XDG overrides, so that settings and data paths
 * fall back to it.
 */
#include "support/sandbox.h"

#include <QCoreApplication>

namespace zq {

Sandbox::Sandbox() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
}

}  // namespace zq
