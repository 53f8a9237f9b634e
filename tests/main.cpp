/*
 * Runs all tests under one sandbox and one application object, and turns errors reported to that
 * application into test failures.
 */
#include <gmock/gmock.h>

#include "support/sandbox.h"
#include "ui/widgets/application.h"

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);

    const zq::Sandbox sandbox;
    zq::Application application(argc, argv);
    application.onError = [](const zq::Error& error) { ADD_FAILURE() << error.what(); };
    return RUN_ALL_TESTS();
}
