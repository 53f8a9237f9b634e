#pragma once

#include <QString>

namespace zq {

/// Writes a free table with a tool that is not ours. `fields` is like "name C(10); due D", and `rows` lists
/// Python tuples, in which `date(2026, 3, 9)` is a date.
void WriteForeignTable(const QString& path, const QString& fields, const QString& rows);

}  // namespace zq
