#pragma once

#include <QByteArray>
#include <QString>
#include <QStringConverter>

namespace zq::dbase {

/// The encoding that a table names by one byte of its header.
class CodePage {
public:
    static constexpr quint8 kUtf8Mark = 0xF0;

    /// A table without a known mark is read as UTF-8 where it is that, and as Windows-1252 elsewhere.
    explicit CodePage(quint8 mark);

    [[nodiscard]] QString Decode(QByteArrayView bytes);
    [[nodiscard]] QByteArray Encode(const QString& text);
    /// As many whole characters as fit.
    [[nodiscard]] QByteArray Encode(const QString& text, int width);

private:
    QStringDecoder decoder;
    QStringEncoder encoder;
    QStringDecoder fallback;
    bool mazovia;
};

}  // namespace zq::dbase
