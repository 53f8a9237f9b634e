/*
 * Creates, renames, deletes and looks up tariffs. Creation runs in layers: CreateNewTariff opens
 * the transaction and reports a failure, InsertTariff writes the tariff and its baseline filing
 * within it, and the caller's furnish step comes last, so that a false from either undoes
 * everything. The status is stored encoded with the tariff's key, and both editing in place and
 * deletion depend on its decoding to NotBaselined. Creating and renaming share one test for a
 * title already taken within the company.
 */
#include "tariff/tariffs.h"

#include <algorithm>

#include "tariff/filing_records.h"
#include "tariff/filing_types.h"
#include "tariff/statuses.h"

namespace zq {
namespace {

// DeleteTariff clears just these tables. One that is left out keeps its rows, and as InsertTariff
// can give the id out again, they would then turn up under a new tariff.
constexpr const char* kTablesOfATariff[] = {
    ApprovedRow::kTable,   TariffRow::kTable,    FilingRow::kTable,
    AttachmentRow::kTable, ProposedRow::kTable,  SectFileRow::kTable,
    GenOptionRow::kTable,  IdCounterRow::kTable, kHistoryTable,
};

}  // namespace

int BaselineFilingType(Container& database, const QString& program, bool filedBefore) {
    for (const FilingTypeRow& type : database.Select<FilingTypeRow>()) {
        // The first type that fits wins. The program is sought anywhere in prog_code, whatever its
        // case, so "gas" fits "OIL,GAS"; an empty one is ruled out because every text contains it.
        if ((filedBefore ? type.is_init : type.is_new) && !program.isEmpty() &&
            type.prog_code.contains(program, Qt::CaseInsensitive)) {
            return type.sub_id;
        }
    }
    return 0;
}

std::optional<TariffKey> CreateNewTariff(Desktop& desktop, int company, const QString& title,
                                         const QString& program, bool filedBefore,
                                         const std::function<bool(TariffKey)>& furnish) {
    std::optional<TariffKey> tariff;
    if (!desktop.Database().Transact([&] {
            tariff = InsertTariff(desktop.Database(), company, title, program, filedBefore);
            // By now the tariff and its baseline are written, so furnish can add to them by key.
            // Its false rolls them back.
            return tariff && (!furnish || furnish(*tariff));
        })) {
        // The key may have been set before furnish or the transaction failed, and would then name
        // a tariff that was rolled back.
        tariff.reset();
        // A lost lock file has been told of, in the one message that says what to do.
        if (!desktop.Database().IsLockFileLost()) {
            // InsertTariff gives nothing for a taken title and for other failures alike, so the
            // title is looked up again to choose the message.
            desktop.prompter.Tell(TariffTitleTaken(desktop.Database(), company, title)
                                      ? TariffTitleTakenMessage()
                                      : Message{"Tariff Not Created",
                                                "  The tariff could not be created. Data may be in use\n"
                                                "by someone else. Please try again later.",
                                                Icon::Stop});
        }
    }
    return tariff;
}

bool RenameTariff(Desktop& desktop, TariffKey tariff, const QString& title) {
    Container& database = desktop.Database();
    bool taken = false;
    const bool renamed = database.Transact([&] {
        // The tariff itself is left out of the search, so its own title can be changed in case or
        // outer blanks alone.
        taken = TariffTitleTaken(database, tariff.respondent_id, title, tariff.tariff_id);
        // An update that touches no row counts as a failure: the tariff is no longer there.
        return !taken && database.Update(TariffRow::kTable, Of(tariff), {{"tariff_title", title}}) > 0;
    });
    // A lost lock file has been told of, in the one message that says what to do.
    if (!renamed && (taken || !database.IsLockFileLost())) {
        desktop.prompter.Tell(taken ? TariffTitleTakenMessage()
                                    : Message{"Tariff Not Renamed",
                                              "  The tariff could not be renamed. It may be in use\n"
                                              "by someone else, or have been deleted.",
                                              Icon::Stop});
    } else if (renamed && tariff == desktop.context.CurrentTariff()) {
        // The context holds its own copy of the current tariff's title, which would otherwise stay
        // the old one.
        desktop.context.cTariffTitle = title;
    }
    return renamed;
}

std::optional<TariffKey> InsertTariff(Container& database, int company, const QString& title,
                                      const QString& program, bool filedBefore) {
    TariffKey key{company};
    const bool created = database.Transact([&] {
        if (TariffTitleTaken(database, company, title)) {
            return false;
        }
        // Ids count up within a company: after 1, 2 and 5 comes 6, but once 5 is deleted the next
        // is 3. Finding the highest and inserting the row belong to one transaction.
        key.tariff_id = database.Max(TariffRow::kTable, "tariff_id", OfCompany(company)) + 1;
        TariffRow tariff;
        tariff.SetTariff(key);
        tariff.tariff_title = title;
        tariff.prog_code = program;
        // The encoding is bound to both ids, so the tariff's id has to be settled first.
        tariff.tariff_status = GetEncStatus(key, StatusCode::NotBaselined);
        database.Insert(tariff);

        FilingRow baseline;
        baseline.SetTariff(key);
        baseline.revision_id = database.Max(FilingRow::kTable, "revision_id", Of(key)) + 1;
        baseline.revision_title = "Baseline Acceptance Request";
        baseline.avail_options = "A";
        // This is 0 when no type fits the program, and the filing is inserted with it all the
        // same.
        baseline.submission_type = BaselineFilingType(database, program, filedBefore);
        database.Insert(baseline);
        // Names the filing by its key, so the row is inserted before. A false here takes back the
        // tariff's row too.
        return ChangeSubType(database, baseline.Filing(), baseline.submission_type);
    });
    return created ? std::optional(key) : std::nullopt;
}

bool TariffTitleTaken(Container& database, int company, const QString& title, int except) {
    return std::ranges::any_of(
        database.Select<TariffRow>(Where("respondent_id = ? AND tariff_id <> ?", company, except)),
        [&](const TariffRow& other) {
            return other.tariff_title.trimmed().compare(title.trimmed(), Qt::CaseInsensitive) == 0;
        });
}

Message TariffTitleTakenMessage() {
    return {"Tariff Name Exists",
            "   The entered Tariff title already exists. Please enter\na different name for the Tariff.",
            Icon::Stop};
}

bool IsEditedInPlace(Container& database, TariffKey tariff) {
    // A missing tariff or a status that fails to decode gives Invalid, and so can be neither
    // edited in place nor deleted.
    return GetTariffStatus(database, tariff) == StatusCode::NotBaselined;
}

Message NoLongerEditableMessage() {
    return {"Process Cancelled",
            "   The tariff has been filed or deleted since this window was opened.\n"
            "Please close the window and open it again.",
            Icon::Stop};
}

bool CanDeleteTariff(Container& database, TariffKey tariff) {
    return IsEditedInPlace(database, tariff);
}

bool DeleteTariff(Container& database, TariffKey tariff) {
    return database.Transact([&] {
        // Asked again within the transaction, since the baseline may have been filed after the
        // user was offered the deletion.
        if (!CanDeleteTariff(database, tariff)) {
            return false;
        }
        for (const char* table : kTablesOfATariff) {
            // A table that this database does not have is passed over, and the deletion goes on.
            if (database.HasTable(table)) {
                database.Delete(table, Of(tariff));
            }
        }
        return true;
    });
}

StatusCode GetTariffStatus(Container& database, TariffKey tariff) {
    const auto row = database.First<TariffRow>(Of(tariff));
    return row ? DecodeStatus(tariff, row->tariff_status) : StatusCode::Invalid;
}

StatusCode TariffGetStatus(Desktop& desktop, TariffKey tariff) {
    const auto row = desktop.Database().First<TariffRow>(Of(tariff));
    // The prompter is passed on only for a row that exists, so a missing tariff gives Invalid
    // without a warning.
    return row ? DecodeStatus(tariff, row->tariff_status, desktop.prompter) : StatusCode::Invalid;
}

QString GetTariffTitle(Container& database, TariffKey tariff) {
    const auto row = database.First<TariffRow>(Of(tariff));
    return row ? row->tariff_title.trimmed() : "<Tariff Not Found>";
}

}  // namespace zq
