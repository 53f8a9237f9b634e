/*
 * Copies rows between containers one record at a time, within a single ReadConsistently call on
 * the source, optionally creating the receiving table first.
 */
#include "platform/tables/copying.h"

#include "platform/os/error.h"

namespace zq {

void CopyRows(Container& source, const QString& sourceTable, const Where& where, Container& target,
              const QString& targetTable) {
    source.ReadConsistently([&] {
        for (const RecNo recno : source.RecNos(sourceTable, where)) {
            // The read ends before the write begins, so a large attachment is in memory twice, not thrice.
            Record row;
            source.ForEachRecord(sourceTable, AtRow(recno), [&](const Record& read) { row = read; });
            // Insert throws unless the target is in a transaction, leaves out fields that its
            // table lacks, and gives the row a new record number.
            target.Insert(targetTable, row);
        }
    });
}

void CopyTable(Container& source, const QString& sourceTable, const Where& where, Container& target,
               const QString& targetTable) {
    // Checked before anything is created, so a missing source leaves no empty table behind.
    if (!source.HasTable(sourceTable)) {
        throw Error(source.FaultKind(), ErrorNumber::FileMissing,
                    QString("%1 has no table %2.").arg(source.Path(), sourceTable), sourceTable);
    }
    target.CreateTable(targetTable, source.Columns(sourceTable));
    CopyRows(source, sourceTable, where, target, targetTable);
}

}  // namespace zq
