/*
 * Opens a listening TCP socket in the constructor and keeps it until the destructor closes it.
 */
#include "support/loopback_port.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zq {

LoopbackPort::LoopbackPort() : handle(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // `sin_port` stays 0, so the kernel picks a free port, which `getsockname` reads back for
    // `port`.
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    EXPECT_TRUE(bind(handle, generic, size) == 0 && listen(handle, 4) == 0 &&
                getsockname(handle, generic, &size) == 0);
    port = QString::number(ntohs(address.sin_port));
}

LoopbackPort::~LoopbackPort() {
    close(handle);
}

int LoopbackPort::Accept() const {
    return accept(handle, nullptr, nullptr);
}

}  // namespace zq
