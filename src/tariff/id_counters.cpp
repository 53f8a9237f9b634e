/*
 * Keeps one stored counter per tariff and kind of id, and hands out blocks of ids from it. Both
 * writers read the row, raise `next_id` and store it within one transaction, and a counter that is
 * missing is created on the way.
 */
#include "tariff/id_counters.h"

#include "tariff/records.h"

namespace zq {
namespace {

struct CounterSource {
    const char* name;
    const char* table;
    const char* field;
};

CounterSource SourceOf(IdCounter counter) {
    return counter == IdCounter::Section ? CounterSource{"SECTION", ApprovedRow::kTable, "sect_id"}
                                         : CounterSource{"ATTACHMENT", AttachmentRow::kTable, "file_id"};
}

/// The stored row, or a new one that has no record number yet.
IdCounterRow CounterRow(Container& database, TariffKey tariff, IdCounter counter) {
    IdCounterRow fresh;
    fresh.SetTariff(tariff);
    fresh.ref_str = SourceOf(counter).name;
    return database.First<IdCounterRow>(Of(tariff).And("ref_str = ?", fresh.ref_str)).value_or(fresh);
}

void Store(Container& database, const IdCounterRow& row) {
    // Record number 0 marks a row that was never stored.
    if (row.recno == 0) {
        database.Insert(row);
    } else {
        database.Save(row);
    }
}

}  // namespace

std::optional<int> GetNewID(Container& database, TariffKey tariff, IdCounter counter, int count) {
    int first = 0;
    const bool drawn = database.Transact([&] {
        IdCounterRow row = CounterRow(database, tariff, counter);
        const CounterSource source = SourceOf(counter);
        // A new counter starts above the highest id in the whole table, not just in this tariff.
        first = row.recno != 0 ? row.next_id : database.Max(source.table, source.field) + 1;
        // The last id of the block is `first + count - 1`. For a count of 3, a first id of 99,997
        // still fits and 99,998 does not.
        if (first > kHighestId - count + 1) {
            return false;
        }
        row.next_id = first + count;
        Store(database, row);
        return true;
    });
    return drawn ? std::optional(first) : std::nullopt;
}

int NextID(Container& database, TariffKey tariff, IdCounter counter) {
    return CounterRow(database, tariff, counter).next_id;
}

bool SetNextID(Container& database, TariffKey tariff, IdCounter counter, int next) {
    return database.Transact([&] {
        IdCounterRow row = CounterRow(database, tariff, counter);
        // A missing counter reads as 0, so a positive `next` creates it.
        if (row.next_id < next) {
            row.next_id = next;
            Store(database, row);
        }
    });
}

}  // namespace zq
