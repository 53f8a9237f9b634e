/*
 * Runs a short Python script on the `dbf` module, passing path, fields and rows as arguments;
 * `rows` is evaluated inside list brackets.
 */
#include "support/foreign_table.h"

#include "support/testing.h"

namespace zq {

void WriteForeignTable(const QString& path, const QString& fields, const QString& rows) {
    constexpr auto kScript = R"(
import dbf, sys
from datetime import date
table = dbf.Table(sys.argv[1], sys.argv[2], dbf_type='vfp', codepage='cp1252').open()
for row in eval('[' + sys.argv[3] + ']'):
    table.append(row)
table.close())";
    RunTool("/usr/bin/python3", {"-X", "utf8", "-c", kScript, path, fields, rows});
}

}  // namespace zq
