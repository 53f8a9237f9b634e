#pragma once

#include <optional>

#include "platform/os/byte_locks.h"

namespace zq {

/// Holds a name among the processes of this user, until it is destroyed or its process ends.
class InstanceGuard {
public:
    explicit InstanceGuard(const QString& name);

    /// Whether another holder came first. Where no guard can be made, the program runs unguarded.
    [[nodiscard]] bool WasTaken() const { return taken; }

private:
    std::optional<ByteLocks> file;
    bool taken = false;
};

}  // namespace zq
