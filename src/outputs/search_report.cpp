/*
 * Turns a table of search results into a report with one part for each search. The results are
 * sorted, cut into runs that share time, tariff and criteria, and each run becomes a map of
 * heading values and rows. RenderReport then fills the template with the list of these maps, whose
 * keys are the names the template can use.
 */
#include <algorithm>

#include "framework/date_text.h"
#include "outputs/report.h"
#include "outputs/search_outputs.h"

namespace zq {
namespace {

constexpr ReportLayout kSearchReport{"srchReport", "Search Results"};

/// The options that were set. Boxes are named only when they were ticked.
QString Criteria(const QString& description) {
    QStringList criteria;
    for (const QString& line : description.split('\r', Qt::SkipEmptyParts)) {
        const QString label = line.section(": ", 0, 0);
        // Takes everything after the first ": ", so a search text that contains the separator
        // stays whole: "Search Text: a: b" gives "a: b".
        const QString value = line.section(": ", 1);
        // A typed "Yes" or "No" is a text to search for, not the state of a box, so such a line is
        // kept as it stands.
        const bool typed = label == "Search Text";
        if (value == "Yes" && !typed) {
            criteria << label;
        } else if (!value.isEmpty() && (typed || (value != "No" && value != DateTextOrBlanks({})))) {
            criteria << line;
        }
    }
    return criteria.join("; ");
}

QVariantMap ResultValues(const SearchResult& result) {
    return {{"rrevid", result.rrevid},         {"rrevtitle", result.rrevtitle},
            {"rdocket", result.rdocket},       {"roptlet", result.roptlet},
            {"rsectnum", result.rsectnum},     {"raltnum", result.raltnum},
            {"rsecttitle", result.rsecttitle}, {"rStatustxt", result.rStatustxt},
            {"reffdate", result.reffdate},     {"rretired", result.rretired}};
}

QVariantMap SearchValues(std::span<const SearchResult> results) {
    QVariantList rows;
    std::optional<int> filing;
    for (const SearchResult& result : results) {
        QVariantMap row = ResultValues(result);
        // Marks a row whose filing differs from that of the row before. Filings 5, 5, 7 give true,
        // false, true; the first is true because the optional starts out empty.
        row["opensFiling"] = std::exchange(filing, result.rrevid) != result.rrevid;
        rows << row;
    }
    const SearchResult& first = results.front();
    // The time is formatted here, because RenderReport has a format of its own only for plain
    // dates.
    return {{"rcompname", first.rcompname},
            {"rtarname", first.rtarname},
            {"rsrchtime", DateTimeText(first.rsrchtime)},
            {"rsrchparms", Criteria(first.rsrchparms)},
            {"count", static_cast<int>(rows.size())},
            {"results", rows}};
}

bool OfOtherSearches(const SearchResult& one, const SearchResult& other) {
    return one.rsrchtime != other.rsrchtime || one.Filing().tariff != other.Filing().tariff ||
           one.rsrchparms != other.rsrchparms;
}

}  // namespace

RichDocument SrchGenerateReport(const VPSRCHRSLT& table, QDate today) {
    std::vector<SearchResult> results = table.Results();
    // Comparing local times as they stand saves two look-ups of the time zone for each pair.
    std::ranges::stable_sort(results, {}, [](const SearchResult& result) {
        // Sorting by time and then filing brings the rows of one filing together, which
        // opensFiling relies on. Being stable, the sort leaves equal rows in the order of the
        // table.
        return std::tuple(result.rsrchtime.date(), result.rsrchtime.time(), result.Filing());
    });
    QVariantList searches;
    for (auto first = results.begin(); first != results.end();) {
        // The scan starts at `first`, which does not differ from itself, so a run has at least one
        // result and SearchValues may call front().
        const auto end = std::find_if(first, results.end(), [&](const SearchResult& result) {
            return OfOtherSearches(*first, result);
        });
        searches << SearchValues({first, end});
        first = end;
    }
    return RenderReport(kSearchReport, {{"searches", searches}}, today);
}

}  // namespace zq
