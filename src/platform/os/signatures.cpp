/*
 * Checks the minisign signature that lies beside a file, and tells programs from other files by
 * their first bytes. SignedComment reads the signature file found by SignaturePath and makes two
 * Ed25519 checks with the same key: one over the content or its digest, one over the first
 * signature joined to the trusted comment. Both must pass before the comment is returned.
 */
#include "platform/os/signatures.h"

#include <sodium.h>

#include <QFile>
#include <QFileInfo>

#include "platform/os/files.h"

namespace zq {
namespace {

// Keys and signatures both begin with the name of their algorithm and the id of the key.
constexpr qsizetype kHeadSize = 2 + 8;
constexpr qsizetype kLongestSignatureFile = 16 * 1024;
constexpr QByteArrayView kTrustedComment = "trusted comment: ";

const unsigned char* Bytes(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// A file that cannot be opened reads as empty, so a missing signature simply has too few lines for
// SignedComment.
QByteArray Beginning(const QString& path, qint64 size) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

QByteArray Digest(const QByteArray& content) {
    QByteArray digest(crypto_generichash_BYTES_MAX, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), digest.size(), Bytes(content),
                       content.size(), nullptr, 0);
    return digest;
}

// libsodium takes no length for the signature or the key and reads 64 and 32 bytes, so the sizes
// must be compared first. An empty key fails here as well.
bool Verifies(const QByteArray& signature, const QByteArray& message, const QByteArray& key) {
    return signature.size() == crypto_sign_BYTES && key.size() == crypto_sign_PUBLICKEYBYTES &&
           crypto_sign_verify_detached(Bytes(signature), Bytes(message), message.size(), Bytes(key)) == 0;
}

}  // namespace

bool IsProgramFile(const QString& path) {
    const QByteArray beginning = Beginning(path, 4);
    return beginning == "\177ELF" || beginning.startsWith("#!") || beginning.startsWith("MZ");
}

QString SignaturePath(const QString& path) {
    const QFileInfo file(path);
    return PathIn(file.path(), file.fileName() + kSignatureSuffix);
}

std::optional<QString> SignedComment(const QString& path, const QString& publicKey) {
    const QByteArrayList lines =
        Beginning(SignaturePath(path), kLongestSignatureFile).replace('\r', "").split('\n');
    if (sodium_init() < 0 || lines.size() < 4 || !lines[2].startsWith(kTrustedComment)) {
        return std::nullopt;
    }
    // A key of 42 decoded bytes leaves 32 after its head of 10, a signature of 74 leaves 64.
    const QByteArray key = QByteArray::fromBase64(publicKey.toLatin1()).mid(kHeadSize);
    const QByteArray signature = QByteArray::fromBase64(lines[1]);
    const QByteArray ofContent = signature.mid(kHeadSize);
    const QByteArray ofComment = QByteArray::fromBase64(lines[3]);

    // The older algorithm, "Ed", signs the content itself.
    const QByteArray content = ReadFile(path);
    const QByteArray comment = lines[2].mid(kTrustedComment.size());
    // "ED" marks a signature over the BLAKE2b digest. The second check covers the first signature
    // too, so a comment cannot be moved here from another file's signature.
    if (!Verifies(ofContent, signature.startsWith("ED") ? Digest(content) : content, key) ||
        !Verifies(ofComment, ofContent + comment, key)) {
        return std::nullopt;
    }
    return QString::fromUtf8(comment);
}

}  // namespace zq
