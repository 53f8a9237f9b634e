#include "outputs/csv.h"

namespace zq {
namespace {

QByteArray Line(const QStringList& fields) {
    return fields.join(',').toUtf8() + "\r\n";
}

QString Quoted(QString value) {
    while (value.endsWith(' ')) {
        value.chop(1);
    }
    return '"' + value.replace('"', "\"\"") + '"';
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
