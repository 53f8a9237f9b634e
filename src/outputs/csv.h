#pragma once

#include <QByteArray>
#include <QStringList>

namespace zq {

/// The first line of a CSV file (RFC 4180). Column names are the program's own and need no quotes.
[[nodiscard]] QByteArray CsvHeader(const QStringList& columns);

/// One record in UTF-8, every value in double quotes and without its trailing blanks.
[[nodiscard]] QByteArray CsvRecord(const QStringList& values);

}  // namespace zq
