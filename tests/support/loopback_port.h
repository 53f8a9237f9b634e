#pragma once

#include <QString>

namespace zq {

/// A port on the loopback address that takes connections and says nothing unless its owner answers them.
class LoopbackPort {
public:
    LoopbackPort();
    ~LoopbackPort();
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    /// The next connection made to the port, once it is made.
    [[nodiscard]] int Accept() const;

    QString port;

private:
    int handle;
};

}  // namespace zq
