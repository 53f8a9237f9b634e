/*
 * Compares the field names of the listed record types with the columns of their tables, so that a
 * field cannot be added, dropped or renamed on one side alone.
 */
#include "tariff/records.h"

#include "support/office.h"

namespace zq {
namespace {

// The fold at the end runs the check once for each type given. Order does not matter, and EXPECT
// lets the remaining tables be compared after a mismatch.
template <class... Tables>
void ExpectEveryFieldOfTheSchema(Container& database) {
    const auto check = [&](const QString& table, const QStringList& fields) {
        QStringList columns;
        for (const Column& column : database.Columns(table)) {
            columns << column.name;
        }
        EXPECT_THAT(fields, testing::UnorderedElementsAreArray(columns)) << qPrintable(table);
    };
    (check(Tables::kTable, Tables::FieldNames()), ...);
}

TEST_F(Office, TheRecordsAndTheSchemaNameTheSameFields) {
    ExpectEveryFieldOfTheSchema<TariffRow, FilingRow, WithText<ApprovedRow>, WithText<ProposedRow>,
                                AttachmentWithData, SectFileRow, GenOptionRow, IdCounterRow, CompanyRow,
                                ProgramRow, FilingTypeRow, AttachmentDefRow, CodeRow, CatchAllRow>(
        Database());
}

}  // namespace
}  // namespace zq
