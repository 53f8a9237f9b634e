#pragma once

#include <QString>

// A signature is a detached one in the format of minisign, under the name of its file with this suffix.

namespace zq {

inline constexpr auto kSignatureSuffix = ".minisig";

/// Whether a file is, by its content, a program, a library or a script. False when it cannot be read.
[[nodiscard]] bool IsProgramFile(const QString& path);

/// Whether the signature beside a file is for exactly this content, and made with the secret half of
/// `publicKey`, which is the last line of a minisign public key file. False without a key.
[[nodiscard]] bool IsSignedWith(const QString& path, const QString& publicKey);

}  // namespace zq
