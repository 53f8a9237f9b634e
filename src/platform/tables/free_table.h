#pragma once

#include <functional>

#include "platform/tables/free_field.h"
#include "platform/tables/row.h"

namespace zq {

/// A table outside any container: a dBASE file, with its memos in a ".fpt" (or, for reading, ".dbt") beside
/// it.
///
/// Rows marked deleted are never shown. Texts come without their padding, and are cut to their field's width
/// when written. No file stays open between calls. A damaged file or a failed write throws Error, and a write
/// that throws leaves the rows as they were.
class FreeTable {
public:
    using Adder = std::function<void(const Record&)>;
    using Producer = std::function<void(const Adder&)>;

    [[nodiscard]] static FreeTable Open(const QString& path);
    /// Makes an empty table, in place of any of that name. Its texts are UTF-8.
    static FreeTable Create(const QString& path, const std::vector<FreeField>& fields);

    [[nodiscard]] const QString& Path() const { return path; }
    [[nodiscard]] const std::vector<FreeField>& Fields() const { return fields; }
    [[nodiscard]] bool HasField(const QString& name) const;
    /// Throws unless the table has each of the fields.
    void Require(const QStringList& names) const;

    // Reading, in stored order

    /// Every row with all its fields, whose names come in lower case.
    [[nodiscard]] std::vector<Record> Records() const;

    /// Reads just the fields of the struct, so that memos which it lacks cost nothing.
    /// Members that the table lacks stay empty.
    template <std::derived_from<Row> Members>
    [[nodiscard]] std::vector<Members> Select() const {
        std::vector<Members> rows;
        Scan(Members::FieldNames(), [&](RecNo recno, std::span<const Value> values) {
            Members& row = rows.emplace_back();
            row.recno = recno;
            row.ReadFields(values);
        });
        return rows;
    }

    /// One field of one row; null when there is no such field.
    [[nodiscard]] Value Get(RecNo row, const QString& field) const;
    /// The same for a memo as it is stored, whatever the table's code page.
    [[nodiscard]] QByteArray GetBytes(RecNo row, const QString& field) const;

    // Writing. Fields that the table lacks are dropped.

    /// Appends all of the rows or none; fields that are not given stay empty.
    void Append(std::span<const Record> rows);
    void Append(const Record& row) { Append({&row, 1}); }
    /// The same for rows that are too many to hold at once: `produce` hands them over one at a time.
    void Append(const Producer& produce);
    /// Sets some fields of a row.
    void Update(RecNo row, const Record& changes);
    /// Marks rows deleted.
    void Delete(std::span<const RecNo> rows);

private:
    using Reader = std::function<void(RecNo, std::span<const Value>)>;

    FreeTable(QString path, std::vector<FreeField> fields)
        : path(std::move(path)), fields(std::move(fields)) {}

    void Scan(const QStringList& names, const Reader& reader) const;

    QString path;
    std::vector<FreeField> fields;
};

}  // namespace zq
