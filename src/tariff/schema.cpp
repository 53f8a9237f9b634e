#include "tariff/schema.h"

#include "platform/os/files.h"

namespace zq {

QString SchemaSql() {
    return QString::fromUtf8(ReadFile(":/schema.sql"));
}

}  // namespace zq
