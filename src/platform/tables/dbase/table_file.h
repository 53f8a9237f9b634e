#pragma once

#include <optional>

#include "platform/tables/dbase/code_page.h"
#include "platform/tables/dbase/layout.h"
#include "platform/tables/dbase/memo_file.h"
#include "platform/tables/value.h"

namespace zq::dbase {

/// An open table with its memos: turns the bytes of a row into values, and back.
class TableFile {
public:
    TableFile(const QString& path, QIODevice::OpenMode mode);

    /// Throws when there is no such row.
    [[nodiscard]] QByteArray ReadRow(qint64 recno);
    [[nodiscard]] QByteArray EmptyRow();

    /// Null for a field of a kind that we do not know.
    [[nodiscard]] Value Decode(const QByteArray& row, const Slot& field);
    [[nodiscard]] QByteArray MemoOf(const QByteArray& row, const Slot& field);
    /// Sets the field in the row. A memo goes to the memo file at once.
    void Encode(QByteArray& row, const Slot& field, const Value& value);

    BinaryFile file;
    const Layout layout;
    std::optional<MemoFile> memos;  ///< Missing when no field needs them.

private:
    [[nodiscard]] QByteArray Encoded(const Slot& field, const Value& value);
    [[nodiscard]] QByteArray EncodedMemo(const Slot& field, const Value& value);

    CodePage codePage;
};

}  // namespace zq::dbase
