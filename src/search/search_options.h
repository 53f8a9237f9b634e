#pragma once

#include <QDate>

#include <array>
#include <vector>

#include "framework/app_misc.h"
#include "tariff/status_code.h"

namespace zq {

enum class SearchBasis { SelectedFilings = 1, CurrentlyEffective, CompleteTariff };
enum class ResultSet { NotChosen, Add, CreateNew };

/// A choice on the options page.
struct SearchChoice {
    const char* caption;
    const char* tip = "";
};

/// In the order of SearchBasis.
inline constexpr std::array<SearchChoice, 3> kSearchBases{{
    {"Selected Filings", "Search in only the selected filings (see list on right)"},
    {"Currently Effective", "Search only the currently effective Tariff sections"},
    {"Complete Tariff", "Search the entire Tariff (past, present, and future)"},
}};

/// In the order of ResultSet.
inline constexpr std::array<SearchChoice, 2> kResultSets{{
    {"Add to existing results", "Add results of this search to existing result set"},
    {"Create New Result Set", "Clear previous results and replace with results of this search"},
}};

/// A check box, named as its control and its tag are.
struct OptionBox {
    const char* name;
    SearchChoice label;
};

struct PlaceBox : OptionBox {
    const char* field;
};

inline constexpr std::array<PlaceBox, 4> kPlaceBoxes{{
    {{"chkSectTitle", {"Section Title"}}, "sect_title"},
    {{"chkSectText", {"Section Text"}}, "sect_plain"},
    {{"chkSectNum", {"Section Number"}}, "sect_num"},
    {{"chkSectAltNum", {"Company Specified Section Number"}}, "sect_alt_num"},
}};

struct StatusBox : OptionBox {
    std::vector<StatusCode> codes;
    /// Accepted versions share their codes. Such a box takes those whose status text is its caption.
    bool byStatusText = false;
};

[[nodiscard]] const std::vector<StatusBox>& StatusBoxes();

/// What the user asked for.
struct SearchOptions {
    /// Reads the options from the tags that the controls of the search window keep.
    explicit SearchOptions(const QString& tags);

    [[nodiscard]] bool IsTicked(const OptionBox& box) const;
    [[nodiscard]] bool RestrictsStatusAndDate() const { return basis != SearchBasis::CurrentlyEffective; }

    QString tags;
    SearchBasis basis;
    ResultSet resultSet;
    QString text;
    QString docket;
    QDate start;
    QDate end;
    std::vector<int> filings;  ///< The selected ones, which no tag keeps.
};

/// The options in words: a line each, behind an empty one. Lines end in a carriage return.
[[nodiscard]] QString BuildParmInfoStr(const SearchOptions& options);

/// Whether a search with these options can go ahead. Tells the user why not.
[[nodiscard]] bool SrchCheckSrchSettings(const SearchOptions& options, Prompter& prompter);

/// The tags with which the search window last closed; empty at first use.
[[nodiscard]] QString LoadSearchTags(const AppMisc& app);
/// A file that cannot be written is only logged.
void SaveSearchTags(const AppMisc& app, const QString& tags);

}  // namespace zq
