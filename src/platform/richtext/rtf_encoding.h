#pragma once

#include <QString>

#include "platform/richtext/rtf_syntax.h"

// How the characters of a text are spelt in RTF.

namespace zq::rtf {

constexpr int kWesternCodePage = 1252;
/// Stand-ins for the code pages of two fonts that show other characters than their bytes say.
constexpr int kSymbolCodePage = -1;
constexpr int kDingbatCodePage = -2;

/// A code page that no decoder knows.
constexpr int kUnknownCodePage = 0;

/// The code page of a \fcharset: `otherwise` for the default and symbol sets, kUnknownCodePage for a set
/// that is not known.
[[nodiscard]] int CodePageOfCharset(int charset, int otherwise);

/// Gathers the text that consecutive nodes spell.
class TextDecoder {
public:
    /// Bytes in a code page that no decoder knows are read as in `documentCodePage`, or else as in Windows'
    /// western one.
    TextDecoder() = default;
    explicit TextDecoder(int documentCodePage) : documentCodePage(documentCodePage) {}

    /// False for a node that is not text. `fallbackLength` is the \uc in force.
    bool Add(const Node& node, int codePage, int fallbackLength);
    /// The text gathered since the last call.
    [[nodiscard]] QString Take();
    /// Whether some of the text was in a code page that had to be guessed, so that characters may be wrong.
    [[nodiscard]] bool Unsure() const { return unsure; }

private:
    void AddBytes(std::string_view more, int codePage);
    void DecodeBytes();

    QString text;
    QByteArray bytes;  ///< Not yet decoded, since a character may take several.
    int bytesCodePage = kWesternCodePage;
    size_t toSkip = 0;
    int documentCodePage = kWesternCodePage;
    bool unsure = false;
};

/// The text of a group and of the groups in it, except those that are starred. `fallbackLength` is the
/// number of characters that stand in for each Unicode character where the group starts.
[[nodiscard]] QString TextOf(const Node& group, int codePage, int fallbackLength = 1);

/// The character that a byte shows in the font of a stand-in code page.
[[nodiscard]] QChar SymbolCharacter(uchar byte, int codePage);

[[nodiscard]] QByteArray Escaped(QStringView text);

}  // namespace zq::rtf
