#pragma once

#include "platform/tables/container.h"

// What ZEMB delivers for all companies: catch-all items and the descriptions of codes.

namespace zq {

/// One field of an item, whose name ignores case; empty when there is no such item or field.
[[nodiscard]] QString GetCatchAll(Container& database, const QString& item, const QString& field);
/// Sets it, adding the item when missing. False when there is no such field or the item is locked.
[[nodiscard]] bool PutCatchAll(Container& database, const QString& item, const QString& field,
                               const QString& text);

/// The bytes of the document that an item holds; empty when there is none.
[[nodiscard]] QByteArray GetTemplate(Container& database, const QString& item);

/// The description of a code; empty when there is none.
[[nodiscard]] QString GetCode1Desc(Container& database, const QString& tableRef, const QString& fieldRef,
                                   const QString& code);

}  // namespace zq
