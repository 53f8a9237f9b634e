#include "platform/richtext/rtf_encoding.h"

#include <QStringDecoder>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

namespace zq::rtf {
namespace {

// Words and symbols that stand for one character each. A word that is not here makes Add return
// false.
const std::unordered_map<std::string_view, char16_t> kCharacterWords = {
    {"tab", u'\t'},       {"line", 0x2028},      {"~", 0x00A0},         {"-", 0x00AD},
    {"_", 0x2011},        {"emdash", 0x2014},    {"endash", 0x2013},    {"emspace", 0x2003},
    {"enspace", 0x2002},  {"qmspace", 0x2005},   {"bullet", 0x2022},    {"lquote", 0x2018},
    {"rquote", 0x2019},   {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"zwj", 0x200D},
    {"zwnj", 0x200C},     {"ltrmark", 0x200E},   {"rtlmark", 0x200F},   {"pmartabql", u'\t'},
    {"pmartabqc", u'\t'}, {"pmartabqr", u'\t'}};

/// The Symbol font from 0x20 and from 0xA0.
constexpr std::u16string_view kSymbolLow =
    u" !∀#∃%&∋()∗+,−./0123456789:;<=>?≅ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ[∴]⊥_‾αβχδεφγηιϕκλμνοπθρστυϖωξψζ{|}∼";
constexpr std::u16string_view kSymbolHigh =
    u"€ϒ′≤⁄∞ƒ♣♦♥♠↔←↑→↓°±″≥×∝∂•÷≠≡≈…⏐⎯↵ℵℑℜ℘⊗⊕∅∩∪⊃⊇⊄⊂⊆∈∉∠∇®©™∏√⋅¬∧∨⇔⇐⇑⇒⇓◊〈®©™∑⎛⎜⎝⎡⎢⎣⎧⎨⎩⎪ 〉∫⌠⎮⌡⎞⎟⎠⎤⎥⎦⎫⎬⎭";

/// Qt's decoders know Mac Japanese, Chinese and Korean only as the standards that they extend.
QByteArray DecoderName(int codePage) {
    static const std::map<int, QByteArray> kNames = {
        {437, "IBM437"},      {850, "IBM850"},     {932, "Shift_JIS"},       {936, "GBK"},
        {949, "windows-949"}, {950, "Big5"},       {10000, "macintosh"},     {10001, "Shift_JIS"},
        {10002, "Big5"},      {10003, "EUC-KR"},   {10006, "x-mac-greek"},   {10007, "x-mac-cyrillic"},
        {10008, "GB2312"},    {10029, "x-mac-ce"}, {10081, "x-mac-turkish"}, {65001, "UTF-8"}};
    const auto known = kNames.find(codePage);
    // An unknown code page, 0, becomes "windows-0", which yields no valid decoder and so sends
    // DecodeBytes on to its next choice.
    return known != kNames.end() ? known->second : "windows-" + QByteArray::number(codePage);
}

}  // namespace

int CodePageOfCharset(int charset, int otherwise) {
    constexpr int kDefaultCharset = 1;
    constexpr int kSymbolCharset = 2;
    static const std::map<int, int> kCodePages = {
        {0, 1252},   {77, 10000}, {78, 10001}, {79, 10003}, {80, 10008}, {81, 10002}, {83, 10005},
        {84, 10004}, {85, 10006}, {86, 10081}, {87, 10021}, {88, 10029}, {89, 10007}, {128, 932},
        {129, 949},  {134, 936},  {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255},
        {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {254, 437},  {255, 850}};
    // The symbol set says nothing about which symbols are meant; FontNamed tells that from the
    // font's name.
    if (charset == kDefaultCharset || charset == kSymbolCharset) {
        return otherwise;
    }
    const auto found = kCodePages.find(charset);
    return found != kCodePages.end() ? found->second : kUnknownCodePage;
}

QChar SymbolCharacter(uchar byte, int codePage) {
    // Control characters pass unchanged, which keeps the count and level numbers in a list's label
    // intact even in a symbol font.
    if (byte <= ' ') {
        return QLatin1Char(static_cast<char>(byte));
    }
    if (codePage == kDingbatCodePage) {
        static const std::map<uchar, char16_t> kDingbats = {
            {0x28, u'☎'}, {0x4A, u'☺'}, {0x6C, u'●'}, {0x6E, u'■'}, {0x6F, u'□'}, {0x71, u'❑'},
            {0x75, u'◆'}, {0x76, u'❖'}, {0xA7, u'▪'}, {0xA8, u'☐'}, {0xD8, u'➢'}, {0xDF, u'←'},
            {0xE0, u'→'}, {0xFB, u'✗'}, {0xFC, u'✓'}, {0xFD, u'☒'}, {0xFE, u'☑'}};
        const auto found = kDingbats.find(byte);
        return found != kDingbats.end() ? found->second : u'•';
    }
    const std::u16string_view half = byte < 0xA0 ? kSymbolLow : kSymbolHigh;
    // Each half starts at its own first byte: 0xB7 is index 23 of the upper one. Bytes beyond the
    // end of a half, such as 0x80, show a bullet.
    const size_t index = byte - (byte < 0xA0 ? 0x20 : 0xA0);
    return index < half.size() ? half[index] : u'•';
}

bool TextDecoder::Add(const Node& node, int codePage, int fallbackLength) {
    if (node.kind == Node::Kind::Text) {
        AddBytes(node.text, codePage);
        return true;
    }
    if (node.kind == Node::Kind::Byte) {
        const char byte = static_cast<char>(node.Number());
        AddBytes({&byte, 1}, codePage);
        return true;
    }
    toSkip = 0;
    if (node.Is("u")) {
        // Bytes still waiting come before this character, so they have to be decoded first.
        DecodeBytes();
        // RTF writes the number as signed 16 bits: -3913 becomes 0xF0B7, which in a symbol font is
        // byte 0xB7. A character beyond 16 bits arrives as two such units, which join in the text.
        const auto unit = static_cast<char16_t>(node.Number());
        // Word moves the characters of symbol fonts into the private range.
        const bool symbol = codePage < 0 && (unit >> 8) == 0xF0;
        text += symbol ? SymbolCharacter(unit & 0xFF, codePage) : QChar(unit);
        toSkip = std::max(fallbackLength, 0);
        return true;
    }
    const auto character = kCharacterWords.find(node.text);
    if (node.kind != Node::Kind::Word || character == kCharacterWords.end()) {
        // Waiting bytes stay undecoded here, so a formatting word between the two bytes of a
        // character does not split it.
        return false;
    }
    DecodeBytes();
    text += QChar(character->second);
    return true;
}

QString TextDecoder::Take() {
    DecodeBytes();
    return std::exchange(text, {});
}

// Skipping may run over several nodes. One code page, the last given, serves all waiting bytes, so
// text has to be taken before the page changes.
void TextDecoder::AddBytes(std::string_view more, int codePage) {
    const size_t skipped = std::min(toSkip, more.size());
    toSkip -= skipped;
    bytes.append(more.data() + skipped, static_cast<qsizetype>(more.size() - skipped));
    bytesCodePage = codePage;
}

void TextDecoder::DecodeBytes() {
    if (bytes.isEmpty()) {
        return;
    }
    const QByteArray pending = std::exchange(bytes, {});
    // This comes before the ASCII shortcut, because in these fonts ASCII bytes show other
    // characters too.
    if (bytesCodePage == kSymbolCodePage || bytesCodePage == kDingbatCodePage) {
        for (const char byte : pending) {
            text += SymbolCharacter(byte, bytesCodePage);
        }
        return;
    }
    // Plain ASCII needs no decoder, so it never makes the text unsure, even in an unknown code
    // page.
    if (std::ranges::all_of(pending, [](uchar byte) { return byte < 0x80; })) {
        text += QString::fromLatin1(pending);
        return;
    }
    for (const int codePage : {bytesCodePage, documentCodePage, kWesternCodePage}) {
        if (QStringDecoder decoder(DecoderName(codePage).constData()); decoder.isValid()) {
            text += decoder.decode(pending);
            return;
        }
        unsure = true;
    }
}

QString TextOf(const Node& group, int codePage, int fallbackLength) {
    struct Level {
        const Node* group;
        size_t next = 0;
        int fallbackLength = 1;
        TextDecoder decoder;
    };
    std::vector<Level> levels;
    levels.push_back({.group = &group, .fallbackLength = fallbackLength});
    QString text;
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.group->children.size()) {
            text += level.decoder.Take();
            levels.pop_back();
            continue;
        }
        const Node& node = level.group->children[level.next++];
        if (node.Is("uc")) {
            level.fallbackLength = node.Number();
        } else if (!level.decoder.Add(node, codePage, level.fallbackLength) && !node.children.empty() &&
                   !node.Starred()) {
            // The outer text so far goes out first, to keep the order. The push may move the
            // levels, so `level` must not be used after it.
            text += level.decoder.Take();
            levels.push_back({.group = &node, .fallbackLength = level.fallbackLength});
        }
    }
    return text;
}

QByteArray Escaped(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out.append('\\').append(static_cast<char>(unit));
        } else if (unit == u'\t') {
            // The blank ends the control word and is not part of the text; without it a letter
            // after it would join the word.
            out += "\\tab ";
        } else if (unit == QChar::LineSeparator) {
            out += "\\line ";
        } else if (unit == u'\f') {
            out += "\\page ";
        } else if (unit >= 0x7F) {
            out += "\\u" + QByteArray::number(static_cast<qint16>(unit)) + "\\'3f";
        } else if (unit >= u' ') {
            out += static_cast<char>(unit);
        }
    }
    return out;
}

}  // namespace zq::rtf
