#pragma once

#include <QString>

namespace zq {

/// A field of a free table. Only Character and Numeric have a width of the caller's choosing.
struct FreeField {
    /// The values are the letters of the file format. A table from outside may hold others.
    enum class Type : char {
        Character = 'C',
        Numeric = 'N',
        Integer = 'I',
        Logical = 'L',
        Date = 'D',
        DateTime = 'T',
        Memo = 'M',
    };

    QString name;  ///< Up to ten characters; case does not count.
    Type type = Type::Character;
    int width = 0;
    int decimals = 0;
    bool nullable = false;
    bool binary = false;  ///< A memo of bytes rather than of text.
};

}  // namespace zq
