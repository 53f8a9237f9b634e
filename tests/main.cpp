#include <gmock/gmock.h>

#include <QTemporaryDir>

#include "ui/widgets/application.h"

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);

    // No test may need a display, or touch the keys, settings or recycle bin of whoever runs it.
    const QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");

    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    zq::Application application(argc, argv);
    application.onError = [](const zq::Error& error) { ADD_FAILURE() << error.what(); };
    return RUN_ALL_TESTS();
}
