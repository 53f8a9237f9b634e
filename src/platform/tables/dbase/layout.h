#pragma once

#include <vector>

#include "platform/tables/dbase/binary_file.h"
#include "platform/tables/free_field.h"

namespace zq::dbase {

/// A field with its place in a row.
struct Slot : FreeField {
    int offset = 0;
    int nullBit = -1;    ///< Counted from the start of the row; set while the value is null.
    int lengthBit = -1;  ///< The same; set while the field's last byte holds the length of a shorter value.

    [[nodiscard]] char Letter() const { return static_cast<char>(type); }
    [[nodiscard]] bool IsMemo() const;
};

/// What the header of a table file says.
struct Layout {
    static constexpr char kDeletedMark = '*';
    static constexpr char kEndOfFile = 0x1A;

    /// Throws unless the fields fit the rows, and the rows the file.
    [[nodiscard]] static Layout Read(BinaryFile& file);
    /// The whole file of a table without rows.
    [[nodiscard]] static QByteArray EmptyTable(std::vector<FreeField> fields);
    static void WriteRowCount(BinaryFile& file, qint64 count);

    [[nodiscard]] const Slot* Find(const QString& name) const;
    [[nodiscard]] qint64 RowStart(qint64 recno) const { return headerSize + (recno - 1) * rowSize; }

    std::vector<Slot> fields;
    qint64 rowCount = 0;
    int headerSize = 0;
    int rowSize = 0;
    quint8 codePage = 0;
    quint8 version = 0;  ///< The first byte, which also says which kind of memo file the table has.
};

}  // namespace zq::dbase
