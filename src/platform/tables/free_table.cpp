/*
 * Reads and writes a dBASE table by opening its file anew in each operation, so that a FreeTable
 * holds just the path and the field list read by Open. Reads look fields up by name in the file's
 * layout and decode them row by row; rows are numbered from 1. Append and Update go through
 * WriteSafely, which prepares data first and makes it count with one last write. Delete writes its
 * marks in place.
 */
#include "platform/tables/free_table.h"

#include <QScopeGuard>

#include <algorithm>

#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/tables/dbase/table_file.h"
#include "platform/tables/names.h"

namespace zq {
namespace {

using dbase::Layout;
using dbase::Slot;
using dbase::TableFile;

// Encodes into `row`, in memory; names that the layout lacks are skipped, and fields not named
// keep the bytes they had.
void Fill(TableFile& table, QByteArray& row, const Record& values) {
    for (const auto& [name, value] : values) {
        if (const Slot* field = table.layout.Find(name)) {
            table.Encode(row, *field, value);
        }
    }
}

// New memos and rows go behind the old ones, and count only once the small last write points to them.
void WriteSafely(TableFile& table, const std::function<void()>& prepare,
                 const std::function<void()>& publish) {
    // The size is taken before `prepare` runs. An exception from any step below cuts the file back
    // to it and abandons the new memos.
    auto takeBack = qScopeGuard([&table, size = table.file.Size()] {
        table.file.Shorten(size);
        if (table.memos) {
            table.memos->Abandon();
        }
    });
    prepare();
    if (table.memos) {
        // Memos go first, since the row or count published next may refer to them.
        table.memos->Commit();
    }
    publish();
    takeBack.dismiss();
}

}  // namespace

FreeTable FreeTable::Open(const QString& path) {
    const TableFile table(path, QIODevice::ReadOnly);
    return {path, {table.layout.fields.begin(), table.layout.fields.end()}};
}

FreeTable FreeTable::Create(const QString& path, const std::vector<FreeField>& fields) {
    // The table goes first: old rows must not outlive their memos.
    WriteFile(path, Layout::EmptyTable(fields));
    if (std::ranges::count(fields, FreeField::Type::Memo, &FreeField::type) > 0) {
        dbase::MemoFile::Create(path);
    }
    // The fields are read back from the new file, so they are as its layout gives them.
    return Open(path);
}

bool FreeTable::HasField(const QString& name) const {
    return names::FindNamed(fields, name) != nullptr;
}

void FreeTable::Require(const QStringList& names) const {
    for (const QString& name : names) {
        if (!HasField(name)) {
            throw Error(ErrorKind::Outside, ErrorNumber::BadFormat,
                        QString("%1 cannot be used: it has no field %2.").arg(path, name), path);
        }
    }
}

std::vector<Record> FreeTable::Records() const {
    QStringList names;
    for (const FreeField& field : fields) {
        names << field.name;
    }
    std::vector<Record> records;
    Scan(names, [&](RecNo, std::span<const Value> values) { records.push_back(Record::Of(names, values)); });
    return records;
}

void FreeTable::Scan(const QStringList& names, const Reader& reader) const {
    TableFile table(path, QIODevice::ReadOnly);
    std::vector<const Slot*> wanted;
    // A missing field keeps its place as null, so that the values line up with `names`.
    for (const QString& name : names) {
        wanted.push_back(table.layout.Find(name));
    }
    std::vector<Value> values;
    for (RecNo recno = 1; recno <= table.layout.rowCount; ++recno) {
        const QByteArray row = table.ReadRow(recno);
        if (row.front() == Layout::kDeletedMark) {
            continue;
        }
        // The vector is reused for the next row: a reader must copy what it wants to keep.
        values.clear();
        for (const Slot* field : wanted) {
            values.push_back(field != nullptr ? table.Decode(row, *field) : Value());
        }
        reader(recno, values);
    }
}

// Does not look at the deletion mark, unlike Scan.
Value FreeTable::Get(RecNo row, const QString& field) const {
    TableFile table(path, QIODevice::ReadOnly);
    const Slot* slot = table.layout.Find(field);
    return slot != nullptr ? table.Decode(table.ReadRow(row), *slot) : Value();
}

QByteArray FreeTable::GetBytes(RecNo row, const QString& field) const {
    TableFile table(path, QIODevice::ReadOnly);
    const Slot* slot = table.layout.Find(field);
    return slot != nullptr ? table.MemoOf(table.ReadRow(row), *slot) : QByteArray();
}

void FreeTable::Append(std::span<const Record> rows) {
    Append([&](const Adder& add) { std::ranges::for_each(rows, add); });
}

void FreeTable::Append(const Producer& produce) {
    TableFile table(path, QIODevice::ReadWrite);
    qint64 rowCount = table.layout.rowCount;
    const auto writeRows = [&] {
        const QByteArray empty = table.EmptyRow();
        QByteArray bytes;
        produce([&](const Record& values) {
            QByteArray row = empty;
            Fill(table, row, values);
            bytes += row;
            ++rowCount;
        });
        // With 5 rows in the header and 2 added, both go in one write at the start of row 6,
        // followed by the end mark; the count then becomes 7.
        table.file.Write(table.layout.RowStart(table.layout.rowCount + 1), bytes + Layout::kEndOfFile);
    };
    WriteSafely(table, writeRows, [&] { Layout::WriteRowCount(table.file, rowCount); });
}

void FreeTable::Update(RecNo row, const Record& changes) {
    TableFile table(path, QIODevice::ReadWrite);
    // The whole row is read first, so that fields not in `changes` are written back unchanged.
    QByteArray bytes = table.ReadRow(row);
    WriteSafely(
        table, [&] { Fill(table, bytes, changes); },
        [&] { table.file.Write(table.layout.RowStart(row), bytes); });
}

void FreeTable::Delete(std::span<const RecNo> rows) {
    TableFile table(path, QIODevice::ReadWrite);
    // All numbers are checked before the first mark is written, so one bad number leaves every row
    // untouched.
    if (std::ranges::any_of(rows, [&](RecNo row) { return row < 1 || row > table.layout.rowCount; })) {
        table.file.Reject("it lacks a row that was to be deleted");
    }
    for (const RecNo row : rows) {
        // Overwrites just the row's first byte, which Scan tests; the row keeps its place and
        // later rows their numbers.
        table.file.Write(table.layout.RowStart(row), {1, Layout::kDeletedMark});
    }
}

}  // namespace zq
