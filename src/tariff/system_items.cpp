/*
 * Reads and writes single fields of the catch-all items and looks up the descriptions of codes.
 * The functions that take an item's name share one filter, so the name is upper-cased alike for
 * reading and updating. Where the caller names the column, the table is asked for it before any
 * query is built with it.
 */
#include "tariff/system_items.h"

#include "tariff/records.h"

namespace zq {
namespace {

// Upper-cases the argument and not the column, so rows are expected to hold their names in upper
// case, as PutCatchAll inserts them.
Where ItemNamed(const QString& item) {
    return Where("item_val = ?", item.toUpper());
}

}  // namespace

QString GetCatchAll(Container& database, const QString& item, const QString& field) {
    if (!database.FindColumn(CatchAllRow::kTable, field)) {
        return {};
    }
    return database.Get(CatchAllRow::kTable, field, ItemNamed(item)).ToText();
}

bool PutCatchAll(Container& database, const QString& item, const QString& field, const QString& text) {
    // An unknown field gives false before a transaction begins. The update goes first, and its
    // count of 0 tells that the item has to be inserted.
    return database.FindColumn(CatchAllRow::kTable, field) && database.Transact([&] {
        if (database.Update(CatchAllRow::kTable, ItemNamed(item), {{field, text}}) == 0) {
            database.Insert(CatchAllRow::kTable, {{"item_val", item.toUpper()}, {field, text}});
        }
    });
}

QByteArray GetTemplate(Container& database, const QString& item) {
    const QByteArray document = database.Get(CatchAllRow::kTable, "other", ItemNamed(item)).ToBytes();
    // A document of nothing but white space counts as none; any other is given back untrimmed.
    return document.trimmed().isEmpty() ? QByteArray() : document;
}

QString GetCode1Desc(Container& database, const QString& tableRef, const QString& fieldRef,
                     const QString& code) {
    const Where where("tbl_ref = ? AND fld_ref = ? AND code_val1 = ?", tableRef, fieldRef, code);
    return database.Get(CodeRow::kTable, "code_desc", where).ToText();
}

}  // namespace zq
