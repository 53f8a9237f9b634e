#pragma once

#include <QByteArray>

// What the outside of a binary Word file tells before anything reads its text.

namespace zq {

enum class WordFileKind {
    Docx,       ///< Zipped, as Word 2007 and later save; only a converter can tell whether it is sound.
    Word97,     ///< A compound file with the main stream of Word 97 to 2003.
    WordSix,    ///< A compound file with the main stream of Word 6.0 or Word 95.
    WordTwo,    ///< The main stream of Word 2.0 alone, as it was saved before compound files.
    Protected,  ///< Its text is encrypted under a password.
    NotWord,    ///< A compound file of another program, a workbook perhaps.
    Damaged,    ///< Its structure is broken.
};

/// Reads the compound file's directory and the header of its main stream. Never trusts a number in them.
[[nodiscard]] WordFileKind WordFileKindOf(const QByteArray& bytes);

/// Whether the bytes start as a file of Word 2.0 does.
[[nodiscard]] bool IsWordTwo(const QByteArray& bytes);

}  // namespace zq
