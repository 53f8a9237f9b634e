/*
 * Turns the tags kept by the search window's controls into typed options, and from these builds a
 * description in words and decides whether a search may start. The raw tags stay in the options
 * beside the parsed values, since the check boxes are looked up in them by name only when asked
 * for. The same tags go to the settings file and come back from it as one value.
 */
#include "search/search_options.h"

#include <algorithm>

#include "framework/date_text.h"
#include "framework/tags.h"
#include "platform/os/error.h"

namespace zq {
namespace {

// Loading and saving share this tag, under which the whole set of option tags is nested; changing
// it orphans the settings already saved.
constexpr auto kSettingsTag = "ZQSEARCH PARMS";

constexpr auto kNoPlace =
    " - requested search for text, but did not select where to search\n"
    "(at least 1 place to search should be selected)\n";
constexpr auto kNoResultSet =
    " - please specify to either add results to existing results or to\n"
    "create a new set (option in lower left screen area)\n";
const Message kNoFilings{"No filings selected for searching", "  Please select at least 1 filing to search.",
                         Icon::Information};

// Option groups are stored as numbers from 1. Missing or non-numeric text converts to 0 and so
// gives `otherwise`, as does a number past the count: with two result sets, "2" gives CreateNew
// but "3" gives NotChosen. This range is what lets the captions be indexed by the value less one.
template <class Option>
Option ChosenOption(const QString& tag, const QString& tags, int count, Option otherwise) {
    const int number = TagGet(tag, tags).toInt();
    return number >= 1 && number <= count ? static_cast<Option>(number) : otherwise;
}

}  // namespace

// Built on the first call and then shared. Accepted, Effective and Superceded list the same two
// codes, so codes alone cannot tell them apart; their last member, true, has the status text
// decide, which ties their captions to that text.
const std::vector<StatusBox>& StatusBoxes() {
    using enum StatusCode;
    static const std::vector<StatusBox> boxes{
        {{"chkUnderRev", {"Work in Progress", "Not yet filed, being revised"}}, {NotBaselined, Open}},
        {{"chkPending", {"Pending", "Filed with ZEMB awaiting decision"}}, {Pending}},
        {{"chkWithdrawn", {"Withdrawn"}}, {Withdrawn, BaselineWithdrawn}},
        {{"chkCondAccepted",
          {"Conditionally Accepted", "Conditionally Accepted, Accepted Subject to Refund"}},
         {ConditionallyAccepted}},
        {{"chkSuspended", {"Suspended"}}, {Suspended}},
        {{"chkRejected", {"Rejected"}}, {Rejected, BaselineRejected}},
        {{"chkAccepted", {"Accepted"}}, {BaselineAccepted, Accepted}, true},
        {{"chkEffective", {"Effective"}}, {BaselineAccepted, Accepted}, true},
        {{"chkIncSuperceded", {"Superceded", "If Accepted, also show Superceded"}},
         {BaselineAccepted, Accepted},
         true},
        {{"chkProForma", {"Pro Forma"}}, {ProForma}},
    };
    return boxes;
}

// `filings` starts out empty, as no tag holds it; the caller must fill it before a search of
// selected filings is checked.
SearchOptions::SearchOptions(const QString& tags)
    : tags(tags),
      basis(ChosenOption("ogWhereSearch", tags, kSearchBases.size(), SearchBasis::SelectedFilings)),
      resultSet(ChosenOption("ogSetGen", tags, kResultSets.size(), ResultSet::NotChosen)),
      text(TagGet("txtSrchText", tags)),
      docket(TagGet("txtZEMBDocket", tags)),
      start(ParseDate(TagGet("txtEffStart", tags))),
      end(ParseDate(TagGet("txtEffEnd", tags))) {}

// A box without a tag counts as unticked, since empty text converts to 0.
bool SearchOptions::IsTicked(const OptionBox& box) const {
    return TagGet(box.name, tags).toInt() != 0;
}

QString BuildParmInfoStr(const SearchOptions& options) {
    QString description = "\r";
    const auto add = [&](const QString& label, const QString& value) {
        description += label + ": " + value + '\r';
    };
    const auto addBoxes = [&](const auto& boxes) {
        for (const OptionBox& box : boxes) {
            add(box.label.caption, options.IsTicked(box) ? "Yes" : "No");
        }
    };
    add("What to Search", kSearchBases[static_cast<int>(options.basis) - 1].caption);
    add("Search Text", options.text.trimmed());
    addBoxes(kPlaceBoxes);
    add("ZEMB Docket", options.docket);
    if (options.RestrictsStatusAndDate()) {
        addBoxes(StatusBoxes());
        add("Effective Date (Start)", DateTextOrBlanks(options.start));
        add("Effective Date (End)", DateTextOrBlanks(options.end));
    }
    // NotChosen is 0 and has no caption; without this test the index would be -1.
    if (options.resultSet != ResultSet::NotChosen) {
        add("How to add results", kResultSets[static_cast<int>(options.resultSet) - 1].caption);
    }
    return description;
}

// Conflicts among the options are gathered and told in one message. The filings are looked at only
// once there are none, so the user sees at most one message per call.
bool SrchCheckSrchSettings(const SearchOptions& options, Prompter& prompter) {
    QStringList problems;
    // An empty search text needs no place to search.
    if (!options.text.isEmpty() &&
        std::ranges::none_of(kPlaceBoxes, [&](const PlaceBox& box) { return options.IsTicked(box); })) {
        problems << kNoPlace;
    }
    if (options.resultSet == ResultSet::NotChosen) {
        problems << kNoResultSet;
    }
    if (!problems.isEmpty()) {
        prompter.Tell({"Search Cancelled",
                       "  The search cannot continue. The options selected appear to have\n"
                       "potential conflicts or problems. The following were noted:\n\n" +
                           problems.join('\n'),
                       Icon::Information});
        return false;
    }
    if (options.basis == SearchBasis::SelectedFilings && options.filings.empty()) {
        prompter.Tell(kNoFilings);
        return false;
    }
    return true;
}

QString LoadSearchTags(const AppMisc& app) {
    return GetFileTagVal(kSettingsTag, app.Path(AppMisc::kSearchSettingsFile));
}

void SaveSearchTags(const AppMisc& app, const QString& tags) {
    CatchOutside(
        [&] { PutFileTagVal(kSettingsTag, tags, app.Path(AppMisc::kSearchSettingsFile)); },
        [&](const Error& error) { app.Write2Log("The search options could not be saved: " + error.Text()); });
}

}  // namespace zq
