#pragma once

#include "platform/tables/container.h"

namespace zq {

/// Appends the matching rows of a table to a table of another container, field by field of the same name.
/// It is a write of `target`.
void CopyRows(Container& source, const QString& sourceTable, const Where& where, Container& target,
              const QString& targetTable);

/// Creates a plain table with the fields of one of our own, and copies the matching rows into it.
void CopyTable(Container& source, const QString& sourceTable, const Where& where, Container& target,
               const QString& targetTable);

}  // namespace zq
