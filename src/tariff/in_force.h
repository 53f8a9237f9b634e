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
[[nodiscard]] std::vector<ApprovedRow> BuildTariffOutline(Desktop& desktop, TariffKey tariff, QDate day);
/// The same with the texts.
[[nodiscard]] std::vector<WithText<ApprovedRow>> BuildTariffDataWithText(
    Desktop& desktop, TariffKey tariff, QDate day, SectionOrder order = SectionOrder::Number,
    TitlePage titlePage = TitlePage::Without);

/// The version of one section in force on a day; of several, the one effective first. None when the section
/// does not stand in the tariff on that day, because a section above it is not in force.
[[nodiscard]] std::optional<ApprovedRow> SectGetEffRec(Container& database, SectionKey section, QDate day);

}  // namespace zq
