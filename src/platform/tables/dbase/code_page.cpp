#include "platform/tables/dbase/code_page.h"

#include <algorithm>

namespace zq::dbase {
namespace {

constexpr auto kStateless = QStringConverter::Flag::Stateless;

constexpr std::pair<quint8, const char*> kMarks[] = {
    {0x01, "IBM437"},       {0x02, "IBM850"},       {0x03, "windows-1252"}, {0x04, "macintosh"},
    {0x1B, "IBM437"},       {0x37, "IBM850"},       {0x57, "windows-1252"}, {0x58, "windows-1252"},
    {0x59, "windows-1252"}, {0x64, "IBM852"},       {0x65, "IBM866"},       {0x66, "IBM865"},
    {0x67, "IBM861"},       {0x6B, "IBM857"},       {0x78, "Big5"},         {0x79, "windows-949"},
    {0x7A, "GBK"},          {0x7B, "Shift_JIS"},    {0x7C, "windows-874"},  {0x7D, "windows-1255"},
    {0x7E, "windows-1256"}, {0xC8, "windows-1250"}, {0xC9, "windows-1251"}, {0xCA, "windows-1254"},
    {0xCB, "windows-1253"}, {0xCC, "windows-1257"},
};

const char* NameOf(quint8 mark) {
    const auto* known = std::ranges::find(kMarks, mark, &std::pair<quint8, const char*>::first);
    return known != std::end(kMarks) && QStringDecoder(known->second).isValid() ? known->second : "UTF-8";
}

}  // namespace

CodePage::CodePage(quint8 mark)
    : decoder(NameOf(mark), kStateless), encoder(NameOf(mark), kStateless), fallback("windows-1252") {}

QString CodePage::Decode(QByteArrayView bytes) {
    decoder.resetState();
    const QString text = decoder(bytes);
    return decoder.hasError() && fallback.isValid() ? fallback(bytes) : text;
}

QByteArray CodePage::Encode(const QString& text) {
    return encoder(text);
}

QByteArray CodePage::Encode(const QString& text, int width) {
    for (QString kept = text.left(width);; kept.chop(1)) {
        const bool whole = kept.isEmpty() || !kept.back().isHighSurrogate();
        if (QByteArray bytes = Encode(kept); whole && bytes.size() <= width) {
            return bytes;
        }
    }
}

}  // namespace zq::dbase
