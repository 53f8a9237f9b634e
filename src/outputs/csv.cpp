/*
 * Joins strings into CSV lines of UTF-8 bytes, each ended by CR LF.
 */
#include "outputs/csv.h"

#include "framework/blanks.h"

namespace zq {
namespace {

QByteArray Line(const QStringList& fields) {
    return fields.join(',').toUtf8() + "\r\n";
}

QString Quoted(const QString& value) {
    // Inner quotes are doubled before the outer ones are added: 2" pipe becomes "2"" pipe".
    return '"' + WithoutTrailingBlanks(value).replace('"', "\"\"") + '"';
}

}  // namespace

QByteArray CsvHeader(const QStringList& columns) {
    return Line(columns);
}

QByteArray CsvRecord(const QStringList& values) {
    QStringList fields;
    std::ranges::transform(values, std::back_inserter(fields), Quoted);
    return Line(fields);
}

}  // namespace zq
