#include "search/result_table.h"

#include <QFileInfo>
#include <QScopeGuard>

#include "framework/tags.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "search/search_options.h"

namespace zq {
namespace {

constexpr auto kTableFile = "VPSRCHRSLT.dbf";
// Where a new set of results is written. What a crash leaves of it, the next one overwrites.
constexpr auto kDraftFile = "VPSRCHRSLT.new.dbf";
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

/// Memos are only ever appended, so a file cut short shows at the last row.
void ReadLastRow(const FreeTable& table) {
    if (const auto rows = table.Select<Row>(); !rows.empty()) {
        for (const FreeField& field : kFields) {
            std::ignore = table.GetBytes(rows.back().recno, field.name);
        }
    }
}

void ReadEveryRow(const FreeTable& table) {
    std::ignore = table.Records();
}

QString MemosOf(const QString& tablePath) {
    const QFileInfo table(tablePath);
    return PathIn(table.path(), table.completeBaseName() + ".fpt");
}

FreeTable OpenOrMake(const AppMisc& app, void (*check)(const FreeTable&)) {
    const QString path = app.Path(kTableFile);
    if (QFile::exists(path)) {
        try {
            FreeTable table = FreeTable::Open(path);
            table.Require({"rspectype"});
            check(table);
            return table;
        } catch (const Error& error) {
            if (!error.IsForTheUser()) {
                throw;
            }
            if (QFile file(path); !file.open(QIODevice::ReadOnly)) {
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
    return Open(app, ReadLastRow);
}

std::optional<VPSRCHRSLT> VPSRCHRSLT::Recover(const AppMisc& app) {
    return Open(app, ReadEveryRow);
}

std::optional<VPSRCHRSLT> VPSRCHRSLT::Open(const AppMisc& app, Check check) {
    try {
        return VPSRCHRSLT(OpenOrMake(app, check));
    } catch (const Error& error) {
        if (!error.IsForTheUser()) {
            throw;
        }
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

void VPSRCHRSLT::Replace(const FreeTable::Producer& produce) {
    const QString path = table.Path();
    const QString draft = PathIn(QFileInfo(path).path(), kDraftFile);
    const auto tidy = qScopeGuard([&] {
        QFile::remove(draft);
        QFile::remove(MemosOf(draft));
    });
    FreeTable::Create(draft, kFields).Append(produce);

    // The rows go first and come last, so that a crash cannot leave them with the memos of others.
    errno = 0;
    if (QFile old(path); old.exists() && !old.remove()) {
        FailToWrite(old);
    }
    // Moved over an existing file, the memos would be forced to the disk at once.
    QFile::remove(MemosOf(path));
    MoveOver(MemosOf(draft), MemosOf(path));
    MoveOver(draft, path);
    table = FreeTable::Open(path);
}

}  // namespace zq
