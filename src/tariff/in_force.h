#pragma once

#include <set>

#include "tariff/desktop.h"
#include "tariff/records.h"

// A version is in force from its effective date up to the day before its retired date; an empty date is open.

namespace zq {

/// The versions in force on a day.
[[nodiscard]] Where InForceOn(QDate day);
/// The versions of sections proper.
[[nodiscard]] Where NotTitlePage();

/// The sections in force on a day that do not stand in the tariff, because a section above them is not in
/// force on that day. Every reader of the tariff in force leaves them out.
[[nodiscard]] std::set<int> OutOfPlaceOn(Container& database, TariffKey tariff, QDate day);

enum class SectionOrder { Number, TreePath };
enum class TitlePage { Without, With };

/// The tariff in force on a day (today when empty), without its texts and without the sections that do not
/// stand in it. Either order has the title page first.
[[nodiscard]] std::vector<ApprovedRow> BuildTariffData(Desktop& desktop, TariffKey tariff, QDate day,
                                                       SectionOrder order = SectionOrder::Number,
                                                       TitlePage titlePage = TitlePage::Without);
/// What a tree of the tariff shows of each version in force on a day: ids, numbers, title, path and dates,
/// every other field empty. The index holds all of it, so that a large tariff is read in few pages.
[[nodiscard]] std::vector<ApprovedRow> BuildTariffOutline(Desktop& desktop, TariffKey tariff, QDate day,
                                                          SectionOrder order = SectionOrder::TreePath,
                                                          TitlePage titlePage = TitlePage::Without);
/// Where a version in force stands in a tree of the tariff: below the first node of its parent, or at the
/// top.
struct SectionPlace : Row {
    static constexpr auto kTable = ApprovedRow::kTable;

    int sect_id = 0;
    int parent_id = 0;

    ZQ_FIELDS(sect_id, parent_id);
};
/// Every version of the outline, as places only: enough for a tree to know its branches and draw its arrows,
/// in a third of the pages that the outline takes.
[[nodiscard]] std::vector<SectionPlace> BuildTariffPlaces(Desktop& desktop, TariffKey tariff, QDate day);
/// The versions of the outline that stand below these sections, 0 for the top level; each parent's are
/// neighbours in an index, so that a branch is read in a page or two.
[[nodiscard]] std::vector<ApprovedRow> BuildTariffBranches(Desktop& desktop, TariffKey tariff, QDate day,
                                                           const std::set<int>& parents);
/// What the outline shows of these stored versions, whatever their dates or place are now.
[[nodiscard]] std::vector<ApprovedRow> StoredOutlines(Container& database, TariffKey tariff,
                                                      const std::vector<RecNo>& versions);
/// The same with the texts.
[[nodiscard]] std::vector<WithText<ApprovedRow>> BuildTariffDataWithText(
    Desktop& desktop, TariffKey tariff, QDate day, SectionOrder order = SectionOrder::Number,
    TitlePage titlePage = TitlePage::Without);

/// The version of one section in force on a day; of several, the one effective first. None when the section
/// does not stand in the tariff on that day, because a section above it is not in force.
[[nodiscard]] std::optional<ApprovedRow> SectGetEffRec(Container& database, SectionKey section, QDate day);

}  // namespace zq
