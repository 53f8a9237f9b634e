#pragma once

#include <QTemporaryDir>

namespace zq {

/// Keeps the process off the display, and away from the keys, settings and recycle bin of whoever runs it.
/// Make it before the application object.
class Sandbox {
public:
    Sandbox();

private:
    QTemporaryDir home;
};

}  // namespace zq
