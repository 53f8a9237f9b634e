/*
 * Reads the section versions of a tariff that are in force on a day. Full rows, rows with texts
 * and slim outlines go through one template, which filters by date, drops sections whose ancestors
 * are not in force, and sorts. Outlines are then copied into ordinary approved rows, so that
 * callers handle one type. Reading branches or stored versions skips the ancestor check.
 */
#include "tariff/in_force.h"

#include <algorithm>
#include <map>
#include <set>

#include "tariff/section_numbers.h"

namespace zq {
namespace {

/// The fields of the index of outlines, resources/schema.sql.
struct SectionId : Row {
    int sect_id = 0;

    ZQ_FIELDS(sect_id);
};

// Reads the approved table with few fields. A field added here must also be copied in OutlinesOf,
// or it never reaches the caller.
struct SectionOutline : VersionStart {
    static constexpr auto kTable = ApprovedRow::kTable;

    int sect_id = 0;
    int parent_id = 0;
    QString sect_num;
    QString sect_alt_num;
    QString sect_title;
    QString tree_str;
    QString spec_type;
    QDate retired_date;

    ZQ_MORE_FIELDS(VersionStart, sect_id, parent_id, sect_num, sect_alt_num, sect_title, tree_str, spec_type,
                   retired_date);
};

// Expands each number just once, sorts the light pairs of key and position, and then moves the
// versions into that order. The position breaks ties, so versions with equal keys keep the order
// in which they came.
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

/// Of the sections in force, by id, their parents.
template <class Version>
std::map<int, int> ParentsOf(const std::vector<Version>& versions) {
    std::map<int, int> parents;
    for (const Version& version : versions) {
        // If two versions of a section are in force on one day, the first one read gives the
        // parent.
        parents.emplace(version.sect_id, version.parent_id);
    }
    return parents;
}

// A section stands in the tariff on a day only below sections that are in force on that day. What a rejection
// took out leaves out what later filings built on it, on the days on which it is out. A parent that the
// tariff has never known, in either table, hides nothing: such a section stands at the top, as its tree shows
// it.
std::set<int> OutOfPlace(Container& database, TariffKey tariff, const std::map<int, int>& inForce) {
    std::set<int> missing;
    for (const auto& [id, parent] : inForce) {
        if (parent != 0 && !inForce.contains(parent)) {
            missing.insert(parent);
        }
    }
    // With every parent in force no chain can break, so the lookup in the two tables is spared.
    if (missing.empty()) {
        return {};
    }
    std::set<int> known;
    // Both tables count: a parent that exists only as a proposal is known, and so hides what
    // stands below it.
    for (const char* table : {ApprovedRow::kTable, ProposedRow::kTable}) {
        database.ForEach<SectionId>(
            Of(tariff).And(Where::In("sect_id", missing)),
            [&](const SectionId& row) { known.insert(row.sect_id); }, table);
    }
    // Climbs from each section until the chain reaches the top or breaks. Take 7 below 5 below 3,
    // with 3 not in force: from 7 the climb goes over 5 to 3, and if 3 is known, both 7 and 5 are
    // out. If neither table has 3, both stay.
    std::set<int> out;
    for (const auto& [id, parent] : inForce) {
        // Parent links never form a cycle, but a damaged table might; a chain no longer than the table ends.
        int above = parent;
        for (size_t steps = 0; above != 0 && steps <= inForce.size(); ++steps) {
            const auto next = inForce.find(above);
            if (next == inForce.end()) {
                if (known.contains(above)) {
                    out.insert(id);
                }
                break;
            }
            above = next->second;
        }
    }
    return out;
}

template <class Version>
std::vector<Version> SelectInForce(Desktop& desktop, TariffKey tariff, QDate day, SectionOrder order,
                                   TitlePage titlePage) {
    Where where = Of(tariff).And(InForceOn(day.isValid() ? day : desktop.clock.Today()));
    if (titlePage == TitlePage::Without) {
        where = where.And(NotTitlePage());
    }
    auto versions = desktop.Database().Select<Version>(where);
    // Works on the versions just read, so that the common case costs no second read of the tariff.
    if (const std::set<int> out = OutOfPlace(desktop.Database(), tariff, ParentsOf(versions)); !out.empty()) {
        std::erase_if(versions, [&](const Version& version) { return out.contains(version.sect_id); });
    }
    if (order == SectionOrder::Number) {
        SortByNumber(versions);
    } else {
        std::ranges::stable_sort(versions, {}, &Version::tree_str);
    }
    return versions;
}

// Fields that the outline lacks keep their defaults, so these rows are for display and must not be
// saved over the stored ones.
std::vector<ApprovedRow> OutlinesOf(const std::vector<SectionOutline>& outlines) {
    std::vector<ApprovedRow> versions;
    for (const SectionOutline& outline : outlines) {
        ApprovedRow& version = versions.emplace_back();
        // Copies the inherited part in one step, the tariff's ids and the effective date among it.
        static_cast<VersionStart&>(version) = outline;
        version.sect_id = outline.sect_id;
        version.parent_id = outline.parent_id;
        version.sect_num = outline.sect_num;
        version.sect_alt_num = outline.sect_alt_num;
        version.sect_title = outline.sect_title;
        version.tree_str = outline.tree_str;
        version.spec_type = outline.spec_type;
        version.retired_date = outline.retired_date;
    }
    return versions;
}

}  // namespace

// The end is written as the index of outlines has it, which puts the open-ended versions after every date.
Where InForceOn(QDate day) {
    // The end is exclusive. A version retired on 1 March is in force through the last day of
    // February, and a successor effective on 1 March follows without gap or overlap. An empty
    // start passes for every day.
    return Where(
        "ifnull(effective_date, '') <= ? AND iif(ifnull(retired_date, '') = '', 'open', retired_date) > ?",
        day, day);
}

// NULL, empty and blank all mean an ordinary section; any other `spec_type` is left out, not just
// that of a title page.
Where NotTitlePage() {
    return Where("trim(ifnull(spec_type, '')) = ''");
}

// Takes the day as given; unlike the builders below, it does not turn an empty one into today.
std::set<int> OutOfPlaceOn(Container& database, TariffKey tariff, QDate day) {
    return OutOfPlace(database, tariff,
                      ParentsOf(database.Select<SectionPlace>(Of(tariff).And(InForceOn(day)))));
}

std::vector<ApprovedRow> BuildTariffData(Desktop& desktop, TariffKey tariff, QDate day, SectionOrder order,
                                         TitlePage titlePage) {
    return SelectInForce<ApprovedRow>(desktop, tariff, day, order, titlePage);
}

std::vector<ApprovedRow> BuildTariffOutline(Desktop& desktop, TariffKey tariff, QDate day, SectionOrder order,
                                            TitlePage titlePage) {
    return OutlinesOf(SelectInForce<SectionOutline>(desktop, tariff, day, order, titlePage));
}

// The places come unsorted, since they tell only which section hangs below which.
std::vector<SectionPlace> BuildTariffPlaces(Desktop& desktop, TariffKey tariff, QDate day) {
    Container& database = desktop.Database();
    auto places = database.Select<SectionPlace>(
        Of(tariff).And(InForceOn(day.isValid() ? day : desktop.clock.Today())).And(NotTitlePage()));
    if (const std::set<int> out = OutOfPlace(database, tariff, ParentsOf(places)); !out.empty()) {
        std::erase_if(places, [&](const SectionPlace& place) { return out.contains(place.sect_id); });
    }
    return places;
}

std::vector<ApprovedRow> BuildTariffBranches(Desktop& desktop, TariffKey tariff, QDate day,
                                             const std::set<int>& parents) {
    if (parents.empty()) {
        return {};
    }
    // Looks at direct children only and does not ask whether the given parents are themselves in
    // force.
    auto versions = desktop.Database().Select<SectionOutline>(
        Of(tariff)
            .And(Where::In("parent_id", parents))
            .And(InForceOn(day.isValid() ? day : desktop.clock.Today()))
            .And(NotTitlePage()));
    std::ranges::stable_sort(versions, {}, &SectionOutline::tree_str);
    return OutlinesOf(versions);
}

std::vector<ApprovedRow> StoredOutlines(Container& database, TariffKey tariff,
                                        const std::vector<RecNo>& versions) {
    if (versions.empty()) {
        return {};
    }
    // The tables are read through views that leave out deleted rows, where a row is known by `recno`.
    auto outlines = database.Select<SectionOutline>(Of(tariff).And(Where::In("recno", versions)));
    std::ranges::stable_sort(outlines, {}, &SectionOutline::tree_str);
    return OutlinesOf(outlines);
}

std::vector<WithText<ApprovedRow>> BuildTariffDataWithText(Desktop& desktop, TariffKey tariff, QDate day,
                                                           SectionOrder order, TitlePage titlePage) {
    return SelectInForce<WithText<ApprovedRow>>(desktop, tariff, day, order, titlePage);
}

std::optional<ApprovedRow> SectGetEffRec(Container& database, SectionKey section, QDate day) {
    // Ascending order makes the first row the version that took effect earliest.
    auto version = database.First<ApprovedRow>(Of(section).And(InForceOn(day)).OrderBy("effective_date"));
    // A section at the top has nothing above it that could be missing, so only a section with a
    // parent pays for reading the places of the whole tariff.
    if (version && version->parent_id != 0 &&
        OutOfPlaceOn(database, section.tariff, day).contains(section.sect_id)) {
        return std::nullopt;
    }
    return version;
}

}  // namespace zq
