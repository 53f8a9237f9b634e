#pragma once

#include <QString>

#include <optional>

// Secrets are stored encrypted under a key that only the user can read, made when it is first needed.

namespace zq {

/// The form in which a secret may be stored: printable, and different each time. Empty stays empty.
[[nodiscard]] QString Protect(const QString& secret);

[[nodiscard]] bool IsProtected(const QString& stored);

/// The secret behind a stored text; one that is not protected is returned as it is.
/// Nothing when it is damaged, or was protected under another key.
[[nodiscard]] std::optional<QString> Unprotect(const QString& stored);

}  // namespace zq
