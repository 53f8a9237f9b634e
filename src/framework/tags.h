#pragma once

#include <QString>

// A tag string holds named values as </NAME>value<NAME/>, with any text in between. Names ignore case and
// surrounding blanks. A tag file is a file that holds one tag string.

namespace zq {

/// The value of a tag; empty when the text has none.
[[nodiscard]] QString TagGet(const QString& name, const QString& text);

/// The text with a tag set: in its old place, or else at the end.
[[nodiscard]] QString TagAdd(const QString& name, const QString& value, const QString& text);

/// The value of a tag in a file; empty when there is no such file.
[[nodiscard]] QString GetFileTagVal(const QString& name, const QString& path);

/// Sets a tag in a file, which is created when missing and replaced atomically.
void PutFileTagVal(const QString& name, const QString& value, const QString& path);

}  // namespace zq
