#include "framework/installation.h"

#include "framework/tags.h"
#include "platform/os/error.h"
#include "platform/os/secrets.h"

namespace zq {
namespace {

constexpr auto kAnonymousFtpPassword = "ANONYMOUS FTP PSWD";
constexpr auto kPinKey = "PIN KEY";
constexpr auto kArchivePassword = "ARCHIVE PSWD";
constexpr auto kExportPassword = "EXPORT PSWD";
constexpr int kStandardFtpPort = 21;

}  // namespace

QString Installation::ServerAddress() const {
    return Setting("SERVER ADDRESS").trimmed();
}

int Installation::FtpPort() const {
    const int port = Setting("FTP PORT").toUShort();
    return port != 0 ? port : kStandardFtpPort;
}

QString Installation::MakerPublicKey() const {
    return Setting("MAKER PUBLIC KEY").trimmed();
}

QString Installation::AnonymousFtpPassword() const {
    return Secret(kAnonymousFtpPassword);
}

QString Installation::PinKey() const {
    return Secret(kPinKey);
}

QString Installation::ArchivePassword() const {
    return Secret(kArchivePassword);
}

QString Installation::ExportPassword() const {
    return Secret(kExportPassword);
}

QString Installation::Setting(const QString& tag) const {
    ProtectSecrets();
    return GetFileTagVal(tag, path);
}

QString Installation::Secret(const QString& tag) const {
    const QString secret = Unprotect(Setting(tag)).value_or(QString());
    if (secret.isEmpty()) {
        throw Error(ErrorKind::Outside, ErrorNumber::BadFormat,
                    QString("The setting %1 is missing from %2, or was protected by another user. "
                            "Please install that file again.")
                        .arg(tag, path),
                    path);
    }
    return secret;
}

void Installation::ProtectSecrets() const {
    CatchOutside(
        [&] {
            for (const char* tag : {kAnonymousFtpPassword, kPinKey, kArchivePassword, kExportPassword}) {
                if (const QString stored = GetFileTagVal(tag, path);
                    !stored.isEmpty() && !IsProtected(stored)) {
                    PutFileTagVal(tag, Protect(stored), path);
                }
            }
        },
        [&](const Error& error) {
            qWarning("%s", error.what());  // a file that cannot be rewritten can still be read
        });
}

QByteArray PINEncrypt(const QString& plain, const QString& key, int length) {
    QByteArray result = plain.toLatin1().leftJustified(length, '\0', true);
    const QByteArray mask = key.toLatin1().leftJustified(length, '\0', true);
    for (int position = 0; position < length; ++position) {
        result[position] = static_cast<char>(result[position] ^ mask[position]);
    }
    return result;
}

}  // namespace zq
