#pragma once

#include <optional>

#include "framework/app_misc.h"
#include "platform/os/error.h"
#include "platform/tables/free_table.h"
#include "tariff/keys.h"
#include "tariff/status_code.h"

namespace zq {

/// What the result list shows of a found version, and needs to preview it and to go to its filing.
struct ListedResult : Row {
    static constexpr int kSection = 3;

    int rJumpType = 0;  ///< kSection, but for the blank row of a new table.
    int rcompid = 0;
    int rtarid = 0;
    int rrevid = 0;
    QString rrevtitle;
    QString rdocket;
    QString rsectnum;
    QString rsecttitle;
    QString raltnum;
    StatusCode rStatus = StatusCode::NotBaselined;
    QString rStatustxt;  ///< As it was on the day of the search.
    QDate reffdate;
    QDate rretired;

    ZQ_FIELDS(rJumpType, rcompid, rtarid, rrevid, rrevtitle, rdocket, rsectnum, rsecttitle, raltnum, rStatus,
              rStatustxt, reffdate, rretired);

    [[nodiscard]] bool IsSection() const { return rJumpType == kSection; }
    [[nodiscard]] FilingKey Filing() const { return {{rcompid, rtarid}, rrevid}; }
};

/// What the report and the export tell of it.
struct SearchResult : ListedResult {
    QString rcompname;
    QString rtarname;
    QString rspectype;
    QString roptlet;
    int rapplyord = 0;
    QDateTime rSubmitted;
    QString rpocname;
    QString rpocph;
    QString rpocemail;
    QDateTime rsrchtime;
    QString rsrchparms;  ///< The options of its search in words.

    ZQ_MORE_FIELDS(ListedResult, rcompname, rtarname, rspectype, roptlet, rapplyord, rSubmitted, rpocname,
                   rpocph, rpocemail, rsrchtime, rsrchparms);
};

/// The results of this desktop's searches: a free table in the program folder, so they outlive the run.
/// Rows come in the order in which they were added. Faults throw Error.
class VPSRCHRSLT {
public:
    /// A table that is missing, damaged or of an older layout is made anew, with one blank row. Gives
    /// nothing, and logs why, when there is no table to be had.
    [[nodiscard]] static std::optional<VPSRCHRSLT> Open(const AppMisc& app);
    /// The same after a fault, when it pays to look for damage in every row.
    [[nodiscard]] static std::optional<VPSRCHRSLT> Recover(const AppMisc& app);

    /// Whether an error is about one of the table's files.
    [[nodiscard]] static bool IsAtFault(const Error& error);

    [[nodiscard]] std::vector<ListedResult> Listed() const { return table.Select<ListedResult>(); }
    /// Without the blank row.
    [[nodiscard]] std::vector<SearchResult> Results() const;
    /// The stored text of a result.
    [[nodiscard]] QByteArray Text(const ListedResult& result) const;
    /// The text that was searched for when it was found.
    [[nodiscard]] QString SearchedText(const ListedResult& result) const;

    /// Adds all of the rows or none.
    void Append(const FreeTable::Producer& produce) { table.Append(produce); }
    void Remove(const ListedResult& result) { table.Delete({&result.recno, 1}); }
    /// Puts the rows in the place of all that the table holds, which stay until the last new one is written.
    void Replace(const FreeTable::Producer& produce);

    /// The tag of `rother` that holds the tags of the search's options.
    static constexpr auto kOptionsTag = "SEARCH PARMS";

private:
    using Check = void (*)(const FreeTable&);

    explicit VPSRCHRSLT(FreeTable table) : table(std::move(table)) {}
    [[nodiscard]] static std::optional<VPSRCHRSLT> Open(const AppMisc& app, Check check);

    FreeTable table;
};

}  // namespace zq
