/*
 * Turns the bytes of a table's values into text and back, in the encoding that the header's mark
 * byte picks. The mark chooses a converter once, at construction, and decoding and encoding both
 * keep to that choice. Bytes that the chosen converter finds faulty are decoded again with the
 * fallback. Mazovia runs on the converter of code page 437, with its own letters exchanged around
 * it.
 */
#include "platform/tables/dbase/code_page.h"

#include <algorithm>

namespace zq::dbase {
namespace {

// Without this flag, a character cut off at the end of one value would be carried into the next.
constexpr auto kStateless = QStringConverter::Flag::Stateless;

/// Every mark that the format knows, with the code page that it names.
constexpr std::pair<quint8, const char*> kMarks[] = {
    {0x01, "IBM437"},
    {0x02, "IBM850"},
    {0x03, "windows-1252"},
    {0x04, "macintosh"},
    {0x08, "IBM865"},
    {0x09, "IBM437"},
    {0x0A, "IBM850"},
    {0x0B, "IBM437"},
    {0x0D, "IBM437"},
    {0x0E, "IBM850"},
    {0x0F, "IBM437"},
    {0x10, "IBM850"},
    {0x11, "IBM437"},
    {0x12, "IBM850"},
    {0x13, "Shift_JIS"},
    {0x14, "IBM850"},
    {0x15, "IBM437"},
    {0x16, "IBM850"},
    {0x17, "IBM865"},
    {0x18, "IBM437"},
    {0x19, "IBM437"},
    {0x1A, "IBM850"},
    {0x1B, "IBM437"},
    {0x1C, "IBM863"},
    {0x1D, "IBM850"},
    {0x1F, "IBM852"},
    {0x22, "IBM852"},
    {0x23, "IBM852"},
    {0x24, "IBM860"},
    {0x25, "IBM850"},
    {0x26, "IBM866"},
    {0x37, "IBM850"},
    {0x40, "IBM852"},
    {0x4D, "GBK"},
    {0x4E, "windows-949"},
    {0x4F, "Big5"},
    {0x50, "windows-874"},
    {0x57, "windows-1252"},
    {0x58, "windows-1252"},
    {0x59, "windows-1252"},
    {0x64, "IBM852"},
    {0x65, "IBM866"},
    {0x66, "IBM865"},
    {0x67, "IBM861"},
    {0x6A, "IBM737"},
    {0x6B, "IBM857"},
    {0x6C, "IBM863"},
    {0x78, "Big5"},
    {0x79, "windows-949"},
    {0x7A, "GBK"},
    {0x7B, "Shift_JIS"},
    {0x7C, "windows-874"},
    {0x7D, "windows-1255"},
    {0x7E, "windows-1256"},
    {0x86, "IBM737"},
    {0x87, "IBM852"},
    {0x88, "IBM857"},
    {0x96, "x-mac-cyrillic"},
    {0x97, "x-mac-centraleurroman"},
    {0x98, "x-mac-greek"},
    {0xC8, "windows-1250"},
    {0xC9, "windows-1251"},
    {0xCA, "windows-1254"},
    {0xCB, "windows-1253"},
    {0xCC, "windows-1257"},
};

/// Mazovia, the Polish code page that no converter here knows: code page 437 but for these letters.
constexpr quint8 kMazoviaMark = 0x69;
constexpr std::pair<quint8, char16_t> kMazoviaLetters[] = {
    {0x86, u'ą'}, {0x8D, u'ć'}, {0x8F, u'Ą'}, {0x90, u'Ę'}, {0x91, u'ę'}, {0x92, u'ł'},
    {0x95, u'Ć'}, {0x98, u'Ś'}, {0x9C, u'Ł'}, {0x9E, u'ś'}, {0xA0, u'Ź'}, {0xA1, u'Ż'},
    {0xA2, u'ó'}, {0xA3, u'Ó'}, {0xA4, u'ń'}, {0xA5, u'Ń'}, {0xA6, u'ź'}, {0xA7, u'ż'},
};

const char* NameOf(quint8 mark) {
    if (mark == kMazoviaMark) {
        return "IBM437";
    }
    const auto* known = std::ranges::find(kMarks, mark, &std::pair<quint8, const char*>::first);
    // A converter that this Qt cannot provide counts like an unknown mark, so both converters are
    // still built with a usable name.
    return known != std::end(kMarks) && QStringDecoder(known->second).isValid() ? known->second : "UTF-8";
}

}  // namespace

CodePage::CodePage(quint8 mark)
    : decoder(NameOf(mark), kStateless),
      encoder(NameOf(mark), kStateless),
      fallback("windows-1252"),
      mazovia(mark == kMazoviaMark) {}

QString CodePage::Decode(QByteArrayView bytes) {
    // Clears the error of an earlier value, which would otherwise send this one to the fallback
    // too.
    decoder.resetState();
    QString text = decoder(bytes);
    if (decoder.hasError() && fallback.isValid()) {
        // In a UTF-8 table, the lone byte 0xE9 is an error and comes out here as é.
        return fallback(bytes);
    }
    // Code page 437 gives one character for each byte, so the letters that differ are at their bytes' places.
    for (qsizetype at = 0; mazovia && at < bytes.size() && at < text.size(); ++at) {
        const auto* letter = std::ranges::find(kMazoviaLetters, static_cast<quint8>(bytes[at]),
                                               &std::pair<quint8, char16_t>::first);
        if (letter != std::end(kMazoviaLetters)) {
            text[at] = QChar(letter->second);
        }
    }
    return text;
}

QByteArray CodePage::Encode(const QString& text) {
    if (!mazovia) {
        return encoder(text);
    }
    QByteArray bytes;
    // Goes by single characters: ł is in the list and becomes 0x92, while a is not and goes
    // through the converter.
    for (const QChar character : text) {
        const auto* letter =
            std::ranges::find(kMazoviaLetters, character.unicode(), &std::pair<quint8, char16_t>::second);
        bytes += letter != std::end(kMazoviaLetters) ? QByteArray(1, static_cast<char>(letter->first))
                                                     : QByteArray(encoder(QStringView(&character, 1)));
    }
    return bytes;
}

// Cuts from the end until the bytes fit. In UTF-8 at width 5, żółw takes 7 bytes, żół takes 6, and
// żó takes 4 and is returned. A cut between the halves of a surrogate pair is passed over. The
// empty text ends the loop for any width from 0 up.
QByteArray CodePage::Encode(const QString& text, int width) {
    for (QString kept = text.left(width);; kept.chop(1)) {
        const bool whole = kept.isEmpty() || !kept.back().isHighSurrogate();
        if (QByteArray bytes = Encode(kept); whole && bytes.size() <= width) {
            return bytes;
        }
    }
}

}  // namespace zq::dbase
