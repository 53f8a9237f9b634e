#pragma once

#include <QFile>
#include <QtEndian>

namespace zq::dbase {

/// A file read and written by position. Nothing in it can make a read go beyond its end.
class BinaryFile {
public:
    BinaryFile(const QString& path, QIODevice::OpenMode mode);

    [[nodiscard]] qint64 Size() const { return size; }
    [[nodiscard]] QByteArray Read(qint64 position, qint64 length);
    void Write(qint64 position, const QByteArray& bytes);
    /// Takes back what a failed write has added.
    void Shorten(qint64 length) noexcept;

    /// Throws: the file is not what it should be.
    [[noreturn]] void Reject(const QString& reason) const;

private:
    QFile file;
    qint64 size = 0;
};

template <class Number>
[[nodiscard]] QByteArray LittleEndian(Number number) {
    QByteArray bytes(sizeof number, '\0');
    qToLittleEndian(number, bytes.data());
    return bytes;
}

template <class Number>
[[nodiscard]] QByteArray BigEndian(Number number) {
    return LittleEndian(qbswap(number));
}

}  // namespace zq::dbase
