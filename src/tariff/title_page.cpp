/*
 * Finds a tariff's title page among its approved versions by section type, and stores an empty one
 * when it is wanted and missing. The search and the insertion share a transaction, so the decision
 * to add a page and the adding of it are one step.
 */
#include "tariff/title_page.h"

#include "tariff/id_counters.h"
#include "tariff/in_force.h"
#include "tariff/section_numbers.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

Where TitlePagesOf(TariffKey tariff) {
    return Of(tariff).And("spec_type = ?", kTitlePageType);
}

}  // namespace

std::optional<ApprovedRow> TitlePageInForce(Container& database, TariffKey tariff, QDate day) {
    return database.First<ApprovedRow>(TitlePagesOf(tariff).And(InForceOn(day)).OrderBy("apply_ord DESC"));
}

std::optional<ApprovedRow> EnsureTitlePage(Container& database, TariffKey tariff, QDate day) {
    std::optional<ApprovedRow> page;
    const bool done = database.Transact([&] {
        page = day.isValid() ? TitlePageInForce(database, tariff, day)
                             : database.First<ApprovedRow>(TitlePagesOf(tariff));
        if (page) {
            return true;
        }
        // With a day given the tariff need only exist; without one it must still be open to
        // editing in place. The test comes before GetNewID, so a refusal asks for no id.
        const bool allowed = day.isValid() ? database.Exists(TariffRow::kTable, Of(tariff))
                                           : IsEditedInPlace(database, tariff);
        const auto id = allowed ? GetNewID(database, tariff, IdCounter::Section) : std::nullopt;
        if (!id) {
            return false;
        }
        page = ApprovedRow();
        page->SetTariff(tariff);
        page->sect_id = *id;
        page->spec_type = kTitlePageType;
        page->sect_num = page->sect_title = kTitlePageNumber;
        // The record number is known only from the insertion, and a caller needs it to open the
        // page like one that was read.
        page->recno = database.Insert(*page);
        return true;
    });
    // The page may be filled in although the transaction then failed, so its outcome decides and
    // not the page.
    return done ? page : std::nullopt;
}

}  // namespace zq
