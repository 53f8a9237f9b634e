/*
 * Splits the input into a table and its memo file, opens the table and appends its own records to
 * it; zq::Error counts as a proper refusal.
 */
#include "platform/tables/free_table.h"

#include <QFile>
#include <QTemporaryDir>

#include "platform/os/error.h"

namespace {

void Put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::abort();
    }
}

}  // namespace

// The input is a table file, the word MEMOFILE, and a memo file.
extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size) {
    static const QTemporaryDir folder;
    const QByteArray bytes(data, static_cast<qsizetype>(size));
    const QByteArray separator = "MEMOFILE";
    // The added separator makes the search succeed even when the input has none; the whole input
    // is then the table and the memo is empty.
    const qsizetype end = (bytes + separator).indexOf(separator);
    Put(folder.filePath("table.dbf"), bytes.left(end));
    Put(folder.filePath("table.fpt"), bytes.mid(end + separator.size()));
    Put(folder.filePath("table.dbt"), bytes.mid(end + separator.size()));
    try {
        auto table = zq::FreeTable::Open(folder.filePath("table.dbf"));
        table.Append(table.Records());
    } catch (const zq::Error&) {
        return 0;
    }
    return 0;
}
