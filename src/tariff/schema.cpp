/*
 * Classifies tables by name alone and reads SQL embedded as a resource.
 */
#include "tariff/schema.h"

#include "platform/os/files.h"

namespace zq {

// Matches anywhere, in either case: "a_s0_b" passes.
bool IsSystemTable(const QString& table) {
    return table.contains("_S0_", Qt::CaseInsensitive);
}

QString SchemaSql() {
    return QString::fromUtf8(ReadFile(":/schema.sql"));
}

}  // namespace zq
