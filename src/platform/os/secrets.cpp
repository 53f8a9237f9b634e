/*
 * Encrypts secrets with libsodium's secretbox into printable text and turns such text back.
 * Protect and Unprotect both fetch the key through UsersKey, which makes the key file on first use
 * and reads it again on every call. A stored text is the marker followed by the hex digits of
 * nonce and box; both functions rely on that order and on the same sizes, so changing either makes
 * existing secrets unreadable.
 */
#include "platform/os/secrets.h"

#include <sodium.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "platform/os/error.h"
#include "platform/os/files.h"

namespace zq {
namespace {

constexpr QLatin1StringView kMarker("{protected}");
constexpr qsizetype kNonceSize = crypto_secretbox_NONCEBYTES;
constexpr qsizetype kMacSize = crypto_secretbox_MACBYTES;
constexpr qsizetype kKeySize = crypto_secretbox_KEYBYTES;

unsigned char* Bytes(QByteArray& array) {
    return reinterpret_cast<unsigned char*>(array.data());
}

QByteArray RandomBytes(qsizetype size) {
    QByteArray bytes(size, '\0');
    randombytes_buf(bytes.data(), size);
    return bytes;
}

// A temporary file is private from its first moment, and renaming it never replaces a key that the other
// program has made meanwhile.
void MakeKey(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QTemporaryFile file(path);
    if (file.open() && file.write(RandomBytes(kKeySize)) == kKeySize && file.flush() && file.rename(path)) {
        // After the rename the object still owns the file under its new name, and its destructor
        // would delete the key.
        file.setAutoRemove(false);
    }
}

QByteArray UsersKey() {
    // Calling this again is harmless: it returns 1 when the library is already running, and only a
    // negative result is a failure.
    if (sodium_init() < 0) {
        throw Error(ErrorKind::Program, ErrorNumber::Internal,
                    "The encryption library could not be started.");
    }
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/ZEMBTariff/secrets.key";
    if (!QFile::exists(path)) {
        MakeKey(path);
    }
    QByteArray key = ReadFile(path);
    if (key.size() != kKeySize) {
        throw Error(ErrorKind::Outside, ErrorNumber::BadFormat,
                    QString("The key in %1 is damaged.").arg(path), path);
    }
    return key;
}

}  // namespace

QString Protect(const QString& secret) {
    if (secret.isEmpty()) {
        return {};
    }
    QByteArray key = UsersKey();
    QByteArray nonce = RandomBytes(kNonceSize);
    QByteArray plain = secret.toUtf8();
    // The box is the MAC followed by as many bytes as the text has. Five bytes of UTF-8 make a box
    // of 16 + 5 = 21, with the nonce 45 bytes, and so 90 hex digits after the marker.
    QByteArray box(kMacSize + plain.size(), '\0');
    crypto_secretbox_easy(Bytes(box), Bytes(plain), plain.size(), Bytes(nonce), Bytes(key));
    return kMarker + QString::fromLatin1((nonce + box).toHex());
}

bool IsProtected(const QString& stored) {
    return stored.startsWith(kMarker);
}

std::optional<QString> Unprotect(const QString& stored) {
    if (!IsProtected(stored)) {
        return stored;
    }
    const QByteArray bytes = QByteArray::fromHex(stored.mid(kMarker.size()).toLatin1());
    // At least 24 + 16 = 40 bytes are needed; with fewer, the size of `plain` below could become
    // negative.
    if (bytes.size() < kNonceSize + kMacSize) {
        return std::nullopt;
    }
    QByteArray key = UsersKey();
    QByteArray nonce = bytes.left(kNonceSize);
    QByteArray box = bytes.mid(kNonceSize);
    QByteArray plain(box.size() - kMacSize, '\0');
    if (crypto_secretbox_open_easy(Bytes(plain), Bytes(box), box.size(), Bytes(nonce), Bytes(key)) != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(plain);
}

}  // namespace zq
