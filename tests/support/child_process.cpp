#include "support/child_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtGlobal>

#include <csignal>
#include <utility>

namespace zq {

bool IsLongRound() {
    return qEnvironmentVariableIsSet("ZQ_LONG_ROUND");
}

ChildProcess::ChildProcess(const std::function<void()>& work) {
    std::fflush(nullptr);
    id = fork();
    if (id < 0) {
        throw std::runtime_error("No process could be started.");
    }
    if (id == 0) {
        try {
            work();
        } catch (const std::exception& fault) {
            ADD_FAILURE() << fault.what();
        }
        std::fflush(nullptr);
        _exit(testing::Test::HasFailure() ? EXIT_FAILURE : EXIT_SUCCESS);
    }
}

bool ChildProcess::Succeeded() {
    int status = -1;
    waitpid(std::exchange(id, 0), &status, 0);
    return status == 0;
}

void ChildProcess::Kill() {
    if (id > 0) {
        kill(id, SIGKILL);
        std::ignore = Succeeded();
    }
}

}  // namespace zq
