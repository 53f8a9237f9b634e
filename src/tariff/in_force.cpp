#include "tariff/in_force.h"

#include <algorithm>

#include "tariff/section_numbers.h"

namespace zq {
namespace {

template <class Version>
void SortByNumber(std::vector<Version>& versions) {
    std::vector<std::pair<QString, size_t>> keys;
    keys.reserve(versions.size());
    for (const Version& version : versions) {
        keys.emplace_back(SectNumExpand(version.sect_num), keys.size());
    }
    std::ranges::sort(keys);
    std::vector<Version> sorted;
    sorted.reserve(versions.size());
    for (const auto& [key, place] : keys) {
        sorted.push_back(std::move(versions[place]));
    }
    versions = std::move(sorted);
}

template <class Version>
std::vector<Version> SelectInForce(Desktop& desktop, TariffKey tariff, QDate day, SectionOrder order,
                                   TitlePage titlePage) {
    Where where = Of(tariff).And(InForceOn(day.isValid() ? day : desktop.clock.Today()));
    if (titlePage == TitlePage::Without) {
        where = where.And(NotTitlePage());
    }
    auto versions = desktop.Database().Select<Version>(where);
    if (order == SectionOrder::Number) {
        SortByNumber(versions);
    } else {
        std::ranges::stable_sort(versions, {}, &Version::tree_str);
    }
    return versions;
}

}  // namespace

Where InForceOn(QDate day) {
    return Where("ifnull(effective_date, '') <= ? AND (ifnull(retired_date, '') = '' OR retired_date > ?)",
                 day, day);
}

Where NotTitlePage() {
    return Where("trim(ifnull(spec_type, '')) = ''");
}

std::vector<ApprovedRow> BuildTariffData(Desktop& desktop, TariffKey tariff, QDate day, SectionOrder order,
                                         TitlePage titlePage) {
    return SelectInForce<ApprovedRow>(desktop, tariff, day, order, titlePage);
}

std::vector<WithText<ApprovedRow>> BuildTariffDataWithText(Desktop& desktop, TariffKey tariff, QDate day,
                                                           SectionOrder order, TitlePage titlePage) {
    return SelectInForce<WithText<ApprovedRow>>(desktop, tariff, day, order, titlePage);
}

std::optional<ApprovedRow> SectGetEffRec(Container& database, SectionKey section, QDate day) {
    return database.First<ApprovedRow>(Of(section).And(InForceOn(day)).OrderBy("effective_date"));
}

}  // namespace zq
