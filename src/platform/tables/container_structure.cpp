// What a Container knows of its tables, and how it changes them.

#include <QRegularExpression>

#include "platform/os/error.h"
#include "platform/tables/connection.h"
#include "platform/tables/container.h"
#include "platform/tables/names.h"

namespace zq {
namespace {

using names::FindNamed;
using names::Quoted;
using names::SameName;

// Tables and fields with any other name can only come from outside, and are treated as absent.
bool IsPlainName(const QString& name) {
    static const QRegularExpression plain(R"(\A[A-Za-z][A-Za-z0-9_]*\z)");
    return plain.match(name).hasMatch();
}

bool IsPlainType(const QString& type) {
    static const QRegularExpression plain(R"(\A[A-Za-z]*(\(\d+\))?\z)");
    return plain.match(type).hasMatch();
}

}  // namespace

QStringList Container::Tables() {
    LearnTables();
    QStringList names;
    for (const Table& table : tables) {
        if (!SameName(table.name, kCatalogue)) {
            names << table.name;
        }
    }
    return names;
}

bool Container::HasTable(const QString& table) {
    LearnTables();
    return FindNamed(tables, table) != nullptr;
}

std::vector<Column> Container::Columns(const QString& table) {
    return HasTable(table) ? TableNamed(table).columns : std::vector<Column>();
}

std::optional<Column> Container::FindColumn(const QString& table, const QString& name) {
    const std::vector<Column> columns = Columns(table);
    const Column* column = FindNamed(columns, name);
    return column != nullptr ? std::optional(*column) : std::nullopt;
}

void Container::ChangeStructure(const QString& table, const QString& statements) {
    Claim(LockTable(table));
    structureChanged = true;
    ForgetTables();
    connection->RunScript(statements);
    LearnTables();
}

void Container::CreateTable(const QString& table, const std::vector<Column>& columns) {
    QStringList definitions;
    for (const Column& column : columns) {
        definitions << Quoted(column.name) + ' ' + (IsPlainType(column.type) ? column.type : QString());
    }
    ChangeStructure(table, "CREATE TABLE main." + Quoted(table) + " (" + definitions.join(", ") + ")");
}

// Each table is shadowed by a temporary view of its name. SQL finds the view first, which is how deleted rows
// stay hidden from every query, and why no query can write.
qint64 Container::StructureVersion() {
    return Query("PRAGMA main.schema_version").at(0).at(0).ToInt64();
}

void Container::LearnTables() {
    const qint64 structure = StructureVersion();
    if (structure == knownStructure) {
        return;
    }
    ForgetTables();
    // A text index of another kind, or over a table of another name, is left alone, whoever made it.
    static const QRegularExpression textIndex(
        R"(\ACREATE VIRTUAL TABLE .* USING fts5\(.*content='(\w+)')",
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    // So is one that a database from outside brought with other options: one that told case apart, split
    // the texts into words or took its rows by another field would miss rows that hold a text, and a search
    // would then leave them out.
    static const QRegularExpression ourOptions(
        R"(\ACREATE VIRTUAL TABLE \S+ USING fts5\((\s*\w+\s*,)+\s*content\s*=\s*'\w+'\s*,\s*)"
        R"(tokenize\s*=\s*'trigram'\s*,\s*detail\s*=\s*'(column|full|none)'\s*,\s*columnsize\s*=\s*0\s*\)\z)",
        QRegularExpression::CaseInsensitiveOption);
    std::vector<TextIndex> textIndexes;  // each with its table in place of its fields
    for (const auto& row :
         Query("SELECT name, sql FROM main.sqlite_master WHERE type = 'table' AND rootpage = 0")) {
        const auto match = textIndex.match(row[1].ToText());
        const auto options = ourOptions.match(row[1].ToText().simplified());
        if (match.hasMatch() && options.hasMatch() && IsPlainName(row[0].ToText())) {
            textIndexes.push_back({row[0].ToText(),
                                   {match.captured(1)},
                                   options.captured(2).compare("none", Qt::CaseInsensitive) != 0});
        }
    }
    // Neither the text indexes nor the tables in which they keep their entries are tables of ours.
    for (const auto& row :
         Query("SELECT name FROM main.sqlite_master WHERE type = 'table' AND rootpage > 0 AND name IN "
               "(SELECT name FROM pragma_table_list WHERE schema = 'main' AND type = 'table')")) {
        if (const QString name = row[0].ToText(); IsPlainName(name) && !name.startsWith("sqlite_")) {
            const Table& table = tables.emplace_back(ReadTable(name, textIndexes));
            connection->RunScript(
                QString("CREATE TEMP VIEW %1 AS SELECT rowid AS recno, * FROM main.%1 WHERE %2")
                    .arg(Quoted(name), table.marksDeletions ? QString("NOT ") + kDeletionMark : "TRUE"));
        }
    }
    knownStructure = structure;
}

void Container::ForgetTables() {
    for (const auto& view : Query("SELECT name FROM temp.sqlite_master WHERE type = 'view'")) {
        connection->RunScript("DROP VIEW temp." + Quoted(view[0].ToText()));
    }
    tables.clear();
    knownStructure = -1;
}

Container::Table Container::ReadTable(const QString& name, const std::vector<TextIndex>& textIndexes) {
    Table table{name};
    for (const auto& row : Query("SELECT name, type FROM pragma_table_info(?, 'main')", {name})) {
        const Column column{row[0].ToText(), row[1].ToText()};
        if (SameName(column.name, kDeletionMark)) {
            table.marksDeletions = true;
        } else if (IsPlainName(column.name)) {
            table.columns.push_back(column);
        }
    }
    for (const auto& [index, indexed, tellsFields] : textIndexes) {
        if (!SameName(indexed.front(), name)) {
            continue;
        }
        TextIndex text{index, {}, tellsFields};
        for (const auto& row : Query("SELECT name FROM pragma_table_info(?, 'main')", {index})) {
            if (const Column* column = FindNamed(table.columns, row[0].ToText())) {
                text.fields << column->name;
            }
        }
        // One that names a field the table lacks could be kept in step with nothing.
        if (text.fields.size() ==
            static_cast<qsizetype>(
                Query("SELECT count(*) FROM pragma_table_info(?, 'main')", {index}).at(0).at(0).ToInt64())) {
            table.textIndexes.push_back(text);
        }
    }
    return table;
}

const Container::Table& Container::TableNamed(const QString& name) {
    if (FindNamed(tables, name) == nullptr && !HasTable(name)) {
        throw Error(FaultKind(), ErrorNumber::FileMissing, QString("%1 has no table %2.").arg(path, name),
                    name);
    }
    return *FindNamed(tables, name);
}

}  // namespace zq
