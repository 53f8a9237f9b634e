#include "search/result_table.h"

#include <QFileInfo>

#include "framework/tags.h"
#include "search/search_options.h"

namespace zq {
namespace {

constexpr auto kTableFile = "VPSRCHRSLT.dbf";
// Older versions kept their sort orders here. It would not fit a new table.
constexpr auto kIndexFile = "VPSRCHRSLT.cdx";

using enum FreeField::Type;

// clang-format off
const std::vector<FreeField> kFields{
    {"raltnum", Character, 50},
    {"rapplyord", Integer},
    {"rcompid", Integer},
    {"rcompname", Character, 80},
    {"rdatadesc", Character, 10},
    {"rdocket", Character, 30},
    {"rdocktime", DateTime},
    {"reffdate", Date},
    {"rJumpType", Integer},
    {"rnotes", Memo},
    {"roptlet", Character, 1},
    {"rother", Memo},
    {"rparentid", Integer},
    {"rpocname", Character, 50},
    {"rpocph", Character, 20},
    {"rpocemail", Character, 100},
    {"rretired", Date},
    {"rrevid", Integer},
    {"rrevtitle", Character, 80},
    {"rsectid", Integer},
    {"rsectnum", Character, 40},
    {"rsecttitle", Character, 80},
    {"rspectype", Character, 1},
    {"rsrchtime", DateTime},
    {"rsrchparms", Memo},
    {"rStatus", Integer},
    {"rStatustxt", Character, 25},
    {"rSubmitted", DateTime},
    {"rsubtype", Integer},
    {"rtable", Character, 30},
    {"rtarname", Character, 80},
    {"rtarid", Integer},
    {"rtxdata", Memo},
    {"rtxplain", Memo},
    {"rzzsort", Character, 50},
};
// clang-format on

/// Throws unless the table is whole. Memos are only ever appended, so a file cut short shows at the last row.
FreeTable OpenChecked(const QString& path) {
    FreeTable table = FreeTable::Open(path);
    table.Require({"rspectype"});
    if (const auto rows = table.Select<Row>(); !rows.empty()) {
        for (const FreeField& field : kFields) {
            std::ignore = table.GetBytes(rows.back().recno, field.name);
        }
    }
    return table;
}

FreeTable OpenOrMake(const AppMisc& app) {
    const QString path = app.Path(kTableFile);
    if (QFile::exists(path)) {
        try {
            return OpenChecked(path);
        } catch (const Error& error) {
            if (error.number == ErrorNumber::CannotRead) {
                throw;  // Out of reach is not damaged.
            }
            app.Write2Log("The search result table is made anew: " + error.Text());
        }
    }
    QFile::remove(app.Path(kIndexFile));
    FreeTable table = FreeTable::Create(path, kFields);
    table.Append(Record());
    return table;
}

}  // namespace

std::optional<VPSRCHRSLT> VPSRCHRSLT::Open(const AppMisc& app) {
    try {
        return VPSRCHRSLT(OpenOrMake(app));
    } catch (const Error& error) {
        app.Write2Log("The search result table could not be opened: " + error.Text());
        return {};
    }
}

bool VPSRCHRSLT::IsAtFault(const Error& error) {
    return QFileInfo(error.subject)
               .baseName()
               .compare(QFileInfo(kTableFile).baseName(), Qt::CaseInsensitive) == 0;
}

std::vector<SearchResult> VPSRCHRSLT::Results() const {
    auto results = table.Select<SearchResult>();
    std::erase_if(results, std::not_fn(&SearchResult::IsSection));
    return results;
}

QByteArray VPSRCHRSLT::Text(const ListedResult& result) const {
    return table.GetBytes(result.recno, "rtxdata");
}

QString VPSRCHRSLT::SearchedText(const ListedResult& result) const {
    return SearchOptions(TagGet(kOptionsTag, table.Get(result.recno, "rother").ToText())).text;
}

void VPSRCHRSLT::ResultSetClear() {
    table = FreeTable::Create(table.Path(), kFields);
}

}  // namespace zq
