#pragma once

#include <QString>

#include <optional>

// A signature is a detached one in the format of minisign, under the name of its file with this suffix.

namespace zq {

inline constexpr auto kSignatureSuffix = ".minisig";

/// The signature beside a file: under its name with the suffix, in whatever case the suffix or the name was
/// written there.
[[nodiscard]] QString SignaturePath(const QString& path);

/// Whether a file is, by its content, a program, a library or a script. False when it cannot be read.
[[nodiscard]] bool IsProgramFile(const QString& path);

/// The trusted comment of the signature beside a file, when that signature is for exactly this content and
/// made with the secret half of `publicKey`, which is the last line of a minisign public key file; the
/// comment is signed along with the content. Nothing without a key.
[[nodiscard]] std::optional<QString> SignedComment(const QString& path, const QString& publicKey);

}  // namespace zq
