/*
 * Turns a parsed sequence of paragraphs and table rows into content of a Qt document at a cursor.
 * Rows that follow each other are collected on a common grid of cell edges until a paragraph, an
 * unsuitable row or the end comes, and then become one table. Text inside and outside cells takes
 * the same path through InsertParagraph. What links one paragraph to the next is the cursor's
 * position, blockIsFree and the lists begun so far, so the order of the calls matters.
 */
#include "platform/richtext/story.h"

#include <QTextBlock>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <map>
#include <set>

#include "platform/richtext/document.h"
#include "platform/richtext/list_numbers.h"

namespace zq {
namespace {

/// Cell edges of different rows that are this close, in twips, are one edge.
constexpr int kEdgeTolerance = 10;
/// Rows whose edges would make more columns than this start a table of their own.
constexpr size_t kMostColumns = 64;
/// Beyond "aa", Qt and word processors count in letters differently.
constexpr int kLastCommonLetterNumber = 27;

/// Consecutive rows on the grid of all their cell edges.
struct Grid {
    std::vector<const StoryRow*> rows;
    std::set<int> edges;

    /// False when the row has to start another table.
    bool Add(const StoryRow& row) {
        // The edges are tried on a copy, so that a refused row leaves the grid as it was.
        std::set<int> wider = edges;
        const auto addEdge = [&wider](int edge) {
            // The edge that came first stands for its neighbours. With an edge at 1000, one at
            // 1008 finds it and adds nothing, while one at 1011 searches from 1001, misses it and
            // is inserted.
            const auto near = wider.lower_bound(edge - kEdgeTolerance);
            if (near == wider.end() || *near > edge + kEdgeTolerance) {
                wider.insert(edge);
            }
        };
        addEdge(row.left);
        for (const StoryCell& cell : row.cells) {
            addEdge(cell.right);
        }
        // An empty grid takes its first row whatever it looks like; the loop in Insert relies on
        // this to end. A row with a page break must come first, because only a whole table can
        // carry the break.
        if (!rows.empty() && (wider.size() > kMostColumns + 1 || StartsPage(row))) {
            return false;
        }
        edges = std::move(wider);
        rows.push_back(&row);
        return true;
    }

    // Expects an edge that Add has taken in. Such an edge lies within 10 twips of its match and
    // the edges of a row are at least 45 apart, so no cell comes out with zero columns.
    [[nodiscard]] int ColumnAt(int edge) const {
        return static_cast<int>(std::distance(edges.begin(), edges.lower_bound(edge - kEdgeTolerance)));
    }

    [[nodiscard]] QTextTableFormat Format() const {
        QList<qreal> widths;
        for (auto edge = std::next(edges.begin()); edge != edges.end(); ++edge) {
            widths.append(TwipsToPixels(*edge - *std::prev(edge)));
        }
        QTextTableFormat format = TableFormat(widths);
        format.setAlignment(rows.front()->alignment);
        // A table that reaches out to the left of the margin is moved in to it.
        format.setLeftMargin(TwipsToPixels(std::max(*edges.begin(), 0)));
        // Only headings at the top count: heading, heading, ordinary, heading gives 2. When all
        // rows are headings, the search ends past the last one and all are counted.
        const auto firstOrdinary = std::ranges::find(rows, false, &StoryRow::heading);
        format.setHeaderRowCount(static_cast<int>(firstOrdinary - rows.begin()));
        if (StartsPage(*rows.front())) {
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        }
        return format;
    }

    // A row needs at least one cell here. The first paragraph of that cell speaks for the row.
    static bool StartsPage(const StoryRow& row) {
        const auto& paragraphs = row.cells.front().paragraphs;
        return !paragraphs.empty() &&
               paragraphs.front().format.pageBreakPolicy() != QTextFormat::PageBreak_Auto;
    }
};

/// A cell of the finished table, and the cells of the story that were joined into it.
struct Area {
    int row;
    int column;
    int rows;
    int columns;
    std::vector<const StoryCell*> cells;
};

std::vector<Area> AreasOf(const Grid& grid) {
    std::vector<Area> areas;
    // Holds, for each starting column, the index of the lowest area so far. An index stays valid
    // when the vector grows; a pointer would not.
    std::map<int, size_t> lastInColumn;
    for (int row = 0; row < std::ssize(grid.rows); ++row) {
        std::vector<Area> inRow;
        int column = grid.ColumnAt(grid.rows[row]->left);
        for (const StoryCell& cell : grid.rows[row]->cells) {
            const int columns = grid.ColumnAt(cell.right) - column;
            // The first cell of a row has nothing to its left, so its joinsLeft has no effect.
            if (!cell.joinsLeft || inRow.empty()) {
                inRow.push_back({row, column, 1, 0});
            }
            inRow.back().columns += columns;
            inRow.back().cells.push_back(&cell);
            column += columns;
        }
        for (Area& area : inRow) {
            const auto last = lastInColumn.find(area.column);
            Area* above = last != lastInColumn.end() ? &areas[last->second] : nullptr;
            // An area grows downwards only without a gap and at the same width. One from row 0
            // with 1 row takes in row 1, as 0 + 1 is 1; if row 2 then has no match, row 3 starts
            // anew.
            if (area.cells.front()->joinsAbove && above != nullptr && above->columns == area.columns &&
                above->row + above->rows == row) {
                ++above->rows;
                above->cells.insert(above->cells.end(), area.cells.begin(), area.cells.end());
            } else {
                lastInColumn[area.column] = areas.size();
                areas.push_back(std::move(area));
            }
        }
    }
    return areas;
}

/// Word processors stop a tab at a hanging indent; Qt has to be told.
void AddTabAtIndent(QTextBlockFormat& format) {
    QList<QTextOption::Tab> tabs = format.tabPositions();
    // The search needs tab stops in ascending order, and inserting at the place found keeps them
    // so. With stops at 20 and 96 and a margin of 48, the new one goes between them.
    const auto next = std::ranges::lower_bound(tabs, format.leftMargin(), {}, &QTextOption::Tab::position);
    if (format.textIndent() < 0 && (next == tabs.end() || next->position != format.leftMargin())) {
        tabs.insert(next, QTextOption::Tab(format.leftMargin(), QTextOption::LeftTab));
        format.setTabPositions(tabs);
    }
}

class StoryInserter {
public:
    explicit StoryInserter(QTextCursor& cursor) : cursor(cursor) {}

    void Insert(const Story& story) {
        // Inside an existing table no further table is nested: rows dissolve into their
        // paragraphs.
        if (cursor.currentTable() != nullptr) {
            for (const StoryParagraph& paragraph : ParagraphsOf(story)) {
                InsertParagraph(paragraph, true);
            }
            return;
        }
        Grid grid;
        for (const auto& item : story) {
            if (const auto* row = std::get_if<StoryRow>(&item)) {
                // Runs at most twice for a row, since the grid is empty after the table is
                // written.
                while (!grid.Add(*row)) {
                    InsertTable(std::exchange(grid, {}));
                }
            } else {
                InsertTable(std::exchange(grid, {}));
                InsertParagraph(std::get<StoryParagraph>(item), false);
            }
        }
        InsertTable(grid);
    }

private:
    void InsertParagraph(const StoryParagraph& paragraph, bool inCell) {
        // A block's length includes its separator, so 1 means empty. A paragraph that meets text
        // in a free block only adds its runs; the block keeps its format, and the paragraph's
        // label is left out.
        const bool joinsText = blockIsFree && cursor.block().length() > 1;
        if (!joinsText) {
            StartParagraph(paragraph, inCell);
        }
        // Cleared only now, because StartParagraph and OpenBlock still read it.
        blockIsFree = false;
        for (const TextRun& run : paragraph.runs) {
            cursor.insertText(run.text, run.format);
        }
    }

    void StartParagraph(const StoryParagraph& paragraph, bool inCell) {
        QTextBlockFormat format = paragraph.format;
        if (inCell) {
            // The grid has already given a row's break to the table as a whole.
            format.clearProperty(QTextFormat::PageBreakPolicy);
        } else if (blockIsFree && cursor.blockFormat().pageBreakPolicy() != QTextFormat::PageBreak_Auto) {
            // A free block that already has a page break keeps it, even over the paragraph's own.
            format.setPageBreakPolicy(cursor.blockFormat().pageBreakPolicy());
        }
        const std::optional<ListLabel>& label = paragraph.label;
        QTextList* list = label ? ListContinuedBy(*label) : nullptr;
        const auto listFormat = list != nullptr ? list->format()
                                : label         ? ListStartedBy(*label, format)
                                                : std::nullopt;
        const auto hasTab = [](const TextRun& run) { return run.text.contains(u'\t'); };
        if (listFormat) {
            // Qt adds the list's indent to the block's margin, so that share is taken off. At a
            // margin of 2.5 steps and an indent of 2, half a step remains.
            format.setLeftMargin(format.leftMargin() - listFormat->indent() * kIndentStep);
            // Neither way to a list format succeeds without itemIndent, so it is set here.
            format.setTextIndent(*label->itemIndent);
        } else if (label || (paragraph.tabStopsAtIndent && std::ranges::any_of(paragraph.runs, hasTab))) {
            AddTabAtIndent(format);
        }

        // The block must be open before the list calls below, which act on the block at the
        // cursor.
        OpenBlock(format, paragraph.mark, inCell);
        if (list != nullptr) {
            list->add(cursor.block());
        } else if (listFormat) {
            // Replaces an earlier list under the same key, so later items continue the newest one.
            lists[{label->list, label->level}] = cursor.createList(*listFormat);
        } else if (label) {
            cursor.insertText(label->shown.text, label->shown.format);
        }
    }

    void OpenBlock(const QTextBlockFormat& format, const QTextCharFormat& mark, bool inCell) {
        if (!blockIsFree) {
            cursor.insertBlock(format, mark);
            return;
        }
        // Has to precede setBlockFormat: Qt's remove() leaves the list's indent on the block, and
        // the new format wipes that out.
        if (QTextList* list = cursor.currentList()) {
            list->remove(cursor.block());
        }
        cursor.setBlockFormat(format);
        // The mark of a cell's first paragraph also holds the format of the cell. The cursor cannot be asked
        // where it is: Qt learns of a new table only when the edit block ends.
        if (inCell) {
            cursor.mergeBlockCharFormat(mark);
        } else {
            cursor.setBlockCharFormat(mark);
        }
    }

    [[nodiscard]] QTextList* ListContinuedBy(const ListLabel& label) const {
        const auto found = lists.find({label.list, label.level});
        if (found == lists.end() || !label.itemIndent) {
            return nullptr;
        }
        QTextList* list = found->second;
        const QTextListFormat format = list->format();
        // Qt numbers items by itself, so an item may join only if its label is the one due next.
        // After 3 items it must read as number 4; otherwise the caller tries a new list or writes
        // the label as text.
        const int number = list->count() + 1;
        const bool lettered = format.style() == QTextListFormat::ListLowerAlpha ||
                              format.style() == QTextListFormat::ListUpperAlpha;
        const bool same = ItemLabel(format, number) == label.shown.text.trimmed();
        return same && (!lettered || number <= kLastCommonLetterNumber) ? list : nullptr;
    }

    static std::optional<QTextListFormat> ListStartedBy(const ListLabel& label,
                                                        const QTextBlockFormat& block) {
        auto format = label.itemIndent ? ListStartingWith(label.shown.text.trimmed()) : std::nullopt;
        if (format) {
            // Whole steps only, and at most one more than the level: a margin of 2.5 steps gives 2
            // at level 1, but 1 at level 0.
            format->setIndent(
                std::clamp(static_cast<int>(block.leftMargin() / kIndentStep), 0, label.level + 1));
        }
        return format;
    }

    void InsertTable(const Grid& grid) {
        if (grid.rows.empty()) {
            return;
        }
        QTextTable* table = cursor.insertTable(static_cast<int>(grid.rows.size()),
                                               static_cast<int>(grid.edges.size()) - 1, grid.Format());
        const std::vector<Area> areas = AreasOf(grid);
        // Cells are merged while still empty, so that each area is then filled as one cell of its
        // final size.
        for (const Area& area : areas) {
            if (area.rows > 1 || area.columns > 1) {
                table->mergeCells(area.row, area.column, area.rows, area.columns);
            }
        }
        // Places that no cell of a row covers, such as those left of an indented row, stay empty.
        for (const Area& area : areas) {
            FillCell(table->cellAt(area.row, area.column), area);
        }
        // Qt keeps a block behind every table. The next paragraph uses it, so no blank line
        // appears.
        cursor.setPosition(table->lastPosition() + 1);
        blockIsFree = true;
    }

    void FillCell(QTextTableCell cell, const Area& area) {
        cell.setFormat(area.cells.front()->format);
        cursor.setPosition(cell.firstPosition());
        blockIsFree = true;
        for (const StoryCell* part : area.cells) {
            for (const StoryParagraph& paragraph : part->paragraphs) {
                // Empty paragraphs of joined cells are dropped, or merging three cells would leave
                // blank lines under the text. The first cell keeps its own.
                if (part == area.cells.front() || !paragraph.runs.empty()) {
                    InsertParagraph(paragraph, true);
                }
            }
        }
    }

    QTextCursor& cursor;
    bool blockIsFree = true;  ///< The next paragraph goes into the cursor's block, not into a new one.
    // The document owns the lists. The key is list and level, and the map lasts for one story, so
    // a later insertion never continues these lists.
    std::map<std::pair<int, int>, QTextList*> lists;
};

}  // namespace

// Returns copies, including empty paragraphs of joined cells, which FillCell would leave out.
std::vector<StoryParagraph> ParagraphsOf(const Story& story) {
    std::vector<StoryParagraph> paragraphs;
    for (const auto& item : story) {
        if (const auto* row = std::get_if<StoryRow>(&item)) {
            for (const StoryCell& cell : row->cells) {
                paragraphs.insert(paragraphs.end(), cell.paragraphs.begin(), cell.paragraphs.end());
            }
        } else {
            paragraphs.push_back(std::get<StoryParagraph>(item));
        }
    }
    return paragraphs;
}

void InsertStory(QTextCursor& cursor, const Story& story) {
    cursor.beginEditBlock();
    // Comes first because the inserter looks at the block and table where the cursor then stands.
    // With an empty story, this removal is all that happens.
    cursor.removeSelectedText();
    StoryInserter(cursor).Insert(story);
    cursor.endEditBlock();
}

}  // namespace zq
