#pragma once

#include "framework/app_misc.h"

namespace zq {

/// The settings that come with the programs: a tag file in the program folder, read afresh each time.
/// Any secret that stands there in clear is protected by the first read. Asking for a secret that is missing,
/// or was protected by another user, throws.
class Installation {
public:
    static constexpr auto kFile = "ZQinstall.sys";

    explicit Installation(const AppMisc& app) : path(app.Path(kFile)) {}

    /// What the info file's server address starts out as.
    [[nodiscard]] QString ServerAddress() const;
    [[nodiscard]] int FtpPort() const;
    /// The key that program updates are signed for; empty when there is none.
    [[nodiscard]] QString MakerPublicKey() const;

    [[nodiscard]] QString AnonymousFtpPassword() const;
    [[nodiscard]] QString PinKey() const;
    [[nodiscard]] QString ArchivePassword() const;
    [[nodiscard]] QString ExportPassword() const;

private:
    [[nodiscard]] QString Setting(const QString& tag) const;
    [[nodiscard]] QString Secret(const QString& tag) const;
    void ProtectSecrets() const;

    QString path;
};

/// Scrambles a PIN for ZEMB's server, or unscrambles one. Both texts count as padded with zero bytes.
[[nodiscard]] QByteArray PINEncrypt(const QString& plain, const QString& key, int length);

}  // namespace zq
