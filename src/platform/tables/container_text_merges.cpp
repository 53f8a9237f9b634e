// When the text indexes of a Container merge their parts.

#include <QScopeGuard>

#include <utility>

#include "platform/tables/connection.h"
#include "platform/tables/container.h"
#include "platform/tables/names.h"

namespace zq {
namespace {

using names::Quoted;

/// The settings of a text index that leave its merges to the program, each with its value.
struct MergeSetting {
    const char* name;
    int value;
};

}  // namespace

// A merge begun at a commit is carried on at later ones, a share of it at each: one save in eight or so then
// writes hundreds of pages, while every colleague's write waits for it. Only a level of parts that nothing
// merged for a long time is merged at once, so that a search never looks up more than that many of a level.
bool Container::TextIndexesMergeWhenAsked() {
    for (const Table& table : tables) {
        for (const TextIndex& index : table.textIndexes) {
            const auto set =
                Query(qUtf8Printable(QString("SELECT count(*) FROM main.%1 WHERE (k = 'automerge' "
                                             "AND v = 0) OR (k = 'crisismerge' AND v = ?)")
                                         .arg(Quoted(index.name + "_config"))),
                      {kMostTextParts});
            if (set.at(0).at(0).ToInt() != 2) {
                return false;
            }
        }
    }
    return true;
}

void Container::LetTextIndexesMergeWhenAsked() {
    RequireTransaction();
    const MergeSetting settings[] = {{"automerge", 0}, {"crisismerge", kMostTextParts}};
    for (const Table& table : tables) {
        for (const TextIndex& index : table.textIndexes) {
            for (const auto& [name, value] : settings) {
                const QString quoted = Quoted(index.name);
                const Value values[] = {name, value};
                connection->Run("INSERT INTO main." + quoted + " (" + quoted + ", rank) VALUES (?, ?)",
                                values);
            }
        }
    }
}

// A step writes about as many pages as a save does, so that a colleague's write never waits much longer for
// it than for a save; the parts that one save adds are merged in a step or two.
bool Container::MergeTextIndexes() {
    constexpr int kPagesAtOnce = 16;
    bool began = false;
    bool merged = false;
    const bool mayHaveMore = std::exchange(textsToMerge, false);  // a fault ends the merges until a commit
    // The user may come back at any moment, and the step can wait for the next one: it does not wait for a
    // colleague who is writing, as an action of the user's would.
    waitsForWriters = false;
    const auto restore = qScopeGuard([this] { waitsForWriters = true; });
    std::ignore = Transact([&] {
        began = true;
        for (const Table& table : tables) {
            for (const TextIndex& index : table.textIndexes) {
                const QString quoted = Quoted(index.name);
                const qint64 before = connection->ChangedRows();
                const Value pages = kPagesAtOnce;
                connection->Run("INSERT INTO main." + quoted + " (" + quoted + ", rank) VALUES ('merge', ?)",
                                {&pages, 1});
                // The command counts as one change of its own; what it merged counts besides.
                if (connection->ChangedRows() - before > 1) {
                    merged = true;
                    return true;
                }
            }
        }
        return false;  // nothing to commit
    });
    textsToMerge = began ? merged : mayHaveMore;
    return merged;
}

}  // namespace zq
