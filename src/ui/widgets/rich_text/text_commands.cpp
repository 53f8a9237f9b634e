/*
 * Carries out editing commands on a text document through cursors: formats, lists, typing, erasing
 * and tables. Commands of several steps hold an UndoStep; edit blocks nest, so such commands can
 * call one another and still be undone as one. SelectedParagraphs, SelectedCells and ForEachCell
 * turn a plain cursor or a rectangle of cells into the things to change. Inserting a column and
 * deleting rows or columns first take merged cells apart, then shift the recorded ranges to the
 * new layout and merge them again.
 */
#include "ui/widgets/rich_text/text_commands.h"

#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>

#include <numeric>

#include "platform/richtext/list_numbers.h"
#include "platform/richtext/rtf.h"

namespace zq {
namespace {

// Lists the paragraphs in document order. A cursor without a selection starts and ends at the same
// position, which gives its own paragraph.
std::vector<QTextBlock> SelectedParagraphs(const QTextCursor& cursor) {
    std::vector<QTextBlock> blocks;
    const auto collect = [&](int from, int to) {
        // The end counts too: a selection from 3 to 10 includes a paragraph that starts at 10.
        for (QTextBlock block = cursor.document()->findBlock(from); block.isValid() && block.position() <= to;
             block = block.next()) {
            blocks.push_back(block);
        }
    };
    if (!cursor.hasComplexSelection()) {
        collect(cursor.selectionStart(), cursor.selectionEnd());
        return blocks;
    }
    // Goes cell by cell because the text between the two ends of a rectangle also runs through
    // cells outside it. With column 0 selected in two rows of three columns, it would take in
    // columns 1 and 2 of the first row.
    ForEachCell(*cursor.currentTable(), SelectedCells(cursor),
                [&](const QTextTableCell& cell) { collect(cell.firstPosition(), cell.lastPosition()); });
    return blocks;
}

/// The format at the cursor, less what belongs to the thing before it: a picture, a field, a link, a cell.
QTextCharFormat TypingFormat(const QTextCursor& cursor) {
    QTextCursor model = cursor;
    // A cursor reports the format of the character before it, so one step into the selection gives
    // that of the first selected character: for 5 to 9, position 6 reads character 5.
    if (cursor.hasSelection()) {
        model.setPosition(cursor.selectionStart() + 1);
    }
    QTextCharFormat format = model.charFormat();
    QTextCursor after = cursor;
    after.setPosition(cursor.selectionEnd());
    // Typed text belongs to a link only if the link goes on behind it. At a paragraph's start the
    // format comes from the character that follows, so text typed in front of a link there must be
    // kept out as well. The cursor moves before its format is read, so the order of the conditions
    // matters.
    const bool withinLink = !after.atBlockEnd() && !cursor.atBlockStart() &&
                            after.movePosition(QTextCursor::NextCharacter) && after.charFormat().isAnchor();
    if (!withinLink) {
        format.clearProperty(QTextFormat::IsAnchor);
        format.clearProperty(QTextFormat::AnchorHref);
    }
    if (const QTextTable* table = cursor.currentTable()) {
        const QTextCharFormat cell = table->cellAt(cursor).format();
        // An empty paragraph with the cell's background has taken the cell's format. A cell keeps
        // its shading and text position in the same properties as a text's highlight and
        // superscript, so they would otherwise stick to the typed characters.
        if (cursor.block().text().isEmpty() && format.background() == cell.background()) {
            format.clearBackground();
            format.clearProperty(QTextFormat::TextVerticalAlignment);
        }
    }
    for (const int property :
         {int{QTextFormat::ObjectType}, int{QTextFormat::ImageName}, kPageFieldProperty}) {
        format.clearProperty(property);
    }
    return format;
}

/// Gives a new cell the look of its neighbour.
void CopyLook(const QTextTableCell& model, QTextTableCell cell) {
    // A merged cell that grew across the new row or column is its own neighbour.
    if (cell != model) {
        cell.setFormat(model.format());
    }
}

/// Qt leaves all the format of the paragraph that a new table splits with the part in front, even an empty
/// one.
void ContinueParagraphAfter(const QTextTable& table) {
    QTextCursor before(table.document()->findBlock(table.firstPosition() - 1));
    QTextCursor after(table.document()->findBlock(table.lastPosition() + 1));
    // Only text behind the table takes the front part's format. The page break stays in front;
    // copied, it would start another page after the table.
    if (!after.block().text().isEmpty()) {
        QTextBlockFormat format = before.blockFormat();
        format.clearProperty(QTextFormat::PageBreakPolicy);
        after.setBlockFormat(format);
    }
    // Comes after the copy, since the format copied above also carries the list. In the other
    // order the text behind the table would drop out of its list too.
    if (before.block().text().isEmpty()) {
        SetListKind(before, ListKind::None);
    }
}

/// The empty paragraph that Qt keeps in front of a table, which must not take a number from the first cell.
bool OnlyPrecedesTable(const QTextBlock& block) {
    const QTextDocument& text = *block.document();
    const QTextFrame* frame = text.frameAt(block.position() + 1);
    // Such a paragraph has nothing but its separator, and a frame starts right behind it: an empty
    // paragraph at 7 before a table whose first position is 8.
    return block.length() == 1 && frame != text.rootFrame() && frame->firstPosition() == block.position() + 1;
}

/// Splits every merged cell and tells where they were. Qt moves cells into the wrong columns, or crashes,
/// when rows and columns come and go among merged cells.
std::vector<CellRange> SplitMergedCells(QTextTable& table) {
    std::vector<CellRange> merged;
    // Records every merge before the first split, so that the walk sees an unchanged table. A cell
    // at row 1, column 0 that spans two columns becomes {1, 1, 0, 2}.
    ForEachCell(table, {0, table.rows(), 0, table.columns()}, [&](const QTextTableCell& cell) {
        if (cell.rowSpan() > 1 || cell.columnSpan() > 1) {
            merged.push_back({cell.row(), cell.rowSpan(), cell.column(), cell.columnSpan()});
        }
    });
    for (const CellRange& range : merged) {
        table.splitCell(range.row, range.column, 1, 1);
    }
    return merged;
}

void MergeCells(QTextTable& table, const std::vector<CellRange>& ranges) {
    for (const CellRange& range : ranges) {
        // A range that a deletion has cut down to a single cell needs no merging.
        if (range.rows * range.columns > 1) {
            table.mergeCells(range.row, range.column, range.rows, range.columns);
        }
    }
}

/// Into an empty cell.
void CopyCell(const QTextTableCell& from, QTextTableCell to) {
    QTextCursor content = from.firstCursorPosition();
    // Kept and set by itself after the insertion, so that the result does not depend on how the
    // fragment joins the paragraph already in the cell.
    const QTextBlockFormat firstParagraph = content.blockFormat();
    content.setPosition(from.lastPosition(), QTextCursor::KeepAnchor);
    to.firstCursorPosition().insertFragment(content.selection());
    to.firstCursorPosition().setBlockFormat(firstParagraph);
    to.setFormat(from.format());
}

/// Deletes the selected rows or columns. A merged cell that reaches beyond them shrinks and keeps its text.
void DeleteSelected(const QTextCursor& cursor, int CellRange::*start, int CellRange::*count,
                    void (QTextTable::*remove)(int, int)) {
    QTextTable* table = cursor.currentTable();
    if (!table) {
        return;
    }
    const UndoStep step(cursor);
    // Read before any merged cell is split, so that a cursor in a cell spanning two columns
    // deletes both.
    const CellRange selected = SelectedCells(cursor);
    const int first = selected.*start;
    const int end = first + selected.*count;
    // Maps a row or column edge to its place after the deletion. With 2 and 3 going (first 2, end
    // 4), edge 1 stays 1, edge 3 becomes 2 and edge 6 becomes 4.
    const auto afterwards = [=](int edge) { return edge - std::clamp(edge, first, end) + first; };

    std::vector<CellRange> merged = SplitMergedCells(*table);
    for (CellRange& range : merged) {
        const int rangeEnd = range.*start + range.*count;
        // The text of a split cell sits in its first piece, which is about to go. It moves to the
        // first piece that stays, still empty from the split as CopyCell needs. For a cell over
        // columns 2 to 5 with 1 to 3 deleted, that is column 4.
        if (range.*start >= first && range.*start < end && rangeEnd > end) {
            CellRange heir = range;
            heir.*start = end;
            CopyCell(table->cellAt(range.row, range.column), table->cellAt(heir.row, heir.column));
        }
        // The count relies on the new start and on the end taken before the change. In the example
        // of columns 2 to 5, the start becomes 1 and the end 3, which leaves two columns.
        range.*start = afterwards(range.*start);
        range.*count = afterwards(rangeEnd) - range.*start;
    }
    // Qt gives an empty paragraph in front of the table the format of a deleted first cell.
    const int inFront = table->firstPosition() - 1;
    // Remembered by position, not through the table, because the table may no longer exist after
    // the removal.
    const QTextBlockFormat formatInFront = cursor.document()->findBlock(inFront).blockFormat();
    (table->*remove)(first, end - first);
    QTextCursor(cursor.document()->findBlock(inFront)).setBlockFormat(formatInFront);

    // When the table has gone with its last row or column, nothing is left to merge.
    std::erase_if(merged, [&](const CellRange& range) { return range.*count == 0; });
    if (!merged.empty()) {
        MergeCells(*table, merged);
    }
}

}  // namespace

// Writes a value for off as well, because merging leaves alone any property that the merged format
// lacks.
QTextCharFormat CharStyle::Format(bool turnOn) const {
    QTextCharFormat format;
    format.setProperty(property, turnOn ? on : off);
    return format;
}

std::span<const CharStyle> CharStyles() {
    using Format = QTextCharFormat;
    constexpr auto kNoKey = QKeySequence::UnknownKey;
    // IsOn compares these values with the stored property, so enumerators are given as plain ints.
    // A property that is not set equals none of them and counts as off. Superscript and subscript
    // share one property, so turning one on replaces the other.
    static const CharStyle styles[] = {
        {"Bold", QKeySequence::Bold, Format::FontWeight, int{QFont::Bold}, int{QFont::Normal}},
        {"Italic", QKeySequence::Italic, Format::FontItalic, true, false},
        {"Underline", QKeySequence::Underline, Format::TextUnderlineStyle, 1, 0},
        {"Strikethrough", kNoKey, Format::FontStrikeOut, true, false},
        {"Superscript", kNoKey, Format::TextVerticalAlignment, static_cast<int>(Format::AlignSuperScript), 0},
        {"Subscript", kNoKey, Format::TextVerticalAlignment, static_cast<int>(Format::AlignSubScript), 0},
    };
    return styles;
}

QTextCharFormat ColorFormat(QTextFormat::Property property, const QBrush& brush) {
    QTextCharFormat format;
    format.setProperty(property, brush);
    return format;
}

// Hands over a copy of each format and writes it back only if it differs, so paragraphs that
// already fit are left alone.
void ChangeParagraphs(const QTextCursor& cursor, const std::function<void(QTextBlockFormat&)>& change) {
    const UndoStep step(cursor);
    for (const QTextBlock& block : SelectedParagraphs(cursor)) {
        QTextBlockFormat format = block.blockFormat();
        change(format);
        if (format != block.blockFormat()) {
            QTextCursor(block).setBlockFormat(format);
        }
    }
}

// Tests single flags because an alignment can carry others: right with AlignAbsolute still gives
// AlignRight. With none of the three set, the paragraph counts as left-aligned.
Qt::Alignment AlignmentOf(const QTextBlockFormat& format) {
    for (const auto alignment : {Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify}) {
        if (format.alignment().testFlag(alignment)) {
            return alignment;
        }
    }
    return Qt::AlignLeft;
}

ListKind ListKindAt(const QTextCursor& cursor) {
    if (!cursor.currentList()) {
        return ListKind::None;
    }
    return IsBulleted(cursor.currentList()->format().style()) ? ListKind::Bullets : ListKind::Numbers;
}

void SetListKind(const QTextCursor& cursor, ListKind kind) {
    const UndoStep step(cursor);
    const std::vector<QTextBlock> blocks = SelectedParagraphs(cursor);
    const QTextBlock above = blocks.front().previous();
    // A list of the same kind just above is carried on. Otherwise the pointer stays null until the
    // first paragraph that needs a list creates one, which the rest then join, so three paragraphs
    // are numbered 1, 2, 3.
    QTextList* list = above.isValid() && ListKindAt(QTextCursor(above)) == kind ? above.textList() : nullptr;
    for (const QTextBlock& block : blocks) {
        // The paragraph in front of a table is passed over only among several; chosen alone, it
        // becomes an item as asked.
        if (kind == ListKind::None || (blocks.size() > 1 && OnlyPrecedesTable(block))) {
            QTextBlockFormat format = block.blockFormat();
            // The object index ties a paragraph to its list, and -1 ties it to none.
            format.setObjectIndex(-1);
            QTextCursor(block).setBlockFormat(format);
        } else if (list) {
            list->add(block);
        } else {
            QTextListFormat format;
            format.setStyle(kind == ListKind::Bullets ? QTextListFormat::ListDisc
                                                      : QTextListFormat::ListDecimal);
            format.setIndent(2);
            list = QTextCursor(block).createList(format);
        }
    }
}

void TypeText(QTextCursor& cursor, const QString& text) {
    // The format is worked out while the selection still exists; insertText then removes the
    // selection.
    cursor.insertText(text, TypingFormat(cursor));
}

// The order of the cases is the order in which things go. At the start of a listed paragraph with
// a page break, the first Backspace takes the bullet or number, the second the break, and the
// third joins it to the paragraph above.
void Erase(QTextCursor& cursor, QTextCursor::MoveOperation reach) {
    const bool backwards = reach == QTextCursor::PreviousCharacter || reach == QTextCursor::PreviousWord;
    QTextBlockFormat paragraph = cursor.blockFormat();
    if (cursor.hasSelection()) {
        cursor.removeSelectedText();
    } else if (backwards && cursor.atBlockStart() && cursor.currentList()) {
        SetListKind(cursor, ListKind::None);
    } else if (backwards && cursor.atBlockStart() &&
               paragraph.pageBreakPolicy() != QTextFormat::PageBreak_Auto) {
        paragraph.clearProperty(QTextFormat::PageBreakPolicy);
        cursor.setBlockFormat(paragraph);
    } else if (backwards && (reach == QTextCursor::PreviousCharacter || cursor.atBlockStart())) {
        cursor.deletePreviousChar();
    } else if (!backwards && (reach == QTextCursor::NextCharacter || cursor.atBlockEnd())) {
        cursor.deleteChar();
    } else {
        cursor.movePosition(reach, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

void TypeTab(QTextCursor& cursor, bool forward) {
    const QTextTable* table = cursor.currentTable();
    if (!table) {
        if (forward) {
            TypeText(cursor, "\t");
        }
    } else if (!cursor.movePosition(forward ? QTextCursor::NextCell : QTextCursor::PreviousCell) && forward) {
        InsertRow(cursor);
        // The row count is read after the insertion, so this is the new row's first cell.
        cursor = table->cellAt(table->rows() - 1, 0).firstCursorPosition();
    }
}

void StartParagraph(QTextCursor& cursor) {
    if (cursor.currentList() && cursor.block().text().isEmpty() && !cursor.hasSelection()) {
        SetListKind(cursor, ListKind::None);
        return;
    }
    const UndoStep step(cursor);
    // Removed first, so that the format below is that of the paragraph which remains.
    cursor.removeSelectedText();
    QTextBlockFormat paragraph = cursor.blockFormat();
    paragraph.clearProperty(QTextFormat::PageBreakPolicy);
    // The copied format still names the list, so Enter within an item makes another item.
    cursor.insertBlock(paragraph, TypingFormat(cursor));
}

void ReplaceText(QTextCursor& cursor, const QByteArray& rtf) {
    const UndoStep step(cursor);
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    // Removing all text leaves one empty paragraph with its old list and formats. They are cleared
    // before the RTF goes in, so that nothing of the former text shows in the new one.
    SetListKind(cursor, ListKind::None);
    cursor.setBlockFormat({});
    cursor.setBlockCharFormat({});
    InsertRtf(cursor, rtf);
    cursor.setPosition(0);
}

void InsertTable(QTextCursor& cursor, qreal width) {
    if (cursor.currentTable()) {
        return;
    }
    const UndoStep step(cursor);
    QTextTable* table = cursor.insertTable(2, 2, TableFormat({width / 2, width / 2}));
    ContinueParagraphAfter(*table);
    // Index 2 is row 1, column 0: the quotient gives the row, the remainder the column.
    for (int index = 0; index < 4; ++index) {
        table->cellAt(index / 2, index % 2).setFormat(CellFormat());
    }
}

void InsertColumn(const QTextCursor& cursor, qreal textWidth) {
    QTextTable* table = cursor.currentTable();
    if (!table) {
        return;
    }
    const UndoStep step(cursor);
    const int column = table->cellAt(cursor).column();
    QList<qreal> widths = ColumnWidths(*table, textWidth);
    const qreal total = std::accumulate(widths.begin(), widths.end(), 0.0);
    // The new column copies the width of the cursor's, then all shrink by the same factor. Widths
    // of 2000 and 4000 with an insertion at column 0 become 2000, 2000 and 4000, times 6000 /
    // 8000: 1500, 1500 and 3000.
    const qreal added = widths[column];
    widths.insert(column, added);
    for (qreal& width : widths) {
        width *= total / (total + added);
    }
    std::vector<CellRange> merged = SplitMergedCells(*table);
    table->insertColumns(column, 1);
    SetColumnWidths(*table, widths);
    for (int row = 0; row < table->rows(); ++row) {
        // The cursor's old column now lies one to the right and serves as the model.
        CopyLook(table->cellAt(row, column + 1), table->cellAt(row, column));
    }
    for (CellRange& range : merged) {
        // Merges at or right of the new column move; one that reaches across it grows. Inserting
        // at 2, a merge over columns 1 and 2 becomes three wide, while one over 0 and 1 ends just
        // before and stays.
        if (range.column >= column) {
            ++range.column;
        } else if (range.column + range.columns > column) {
            ++range.columns;
        }
    }
    MergeCells(*table, merged);
}

void InsertRow(const QTextCursor& cursor) {
    QTextTable* table = cursor.currentTable();
    if (!table) {
        return;
    }
    const UndoStep step(cursor);
    const QTextTableCell current = table->cellAt(cursor);
    // Below the whole cell, not its first row: a cell at row 1 that spans two rows puts the new
    // row at 3.
    const int row = current.row() + current.rowSpan();
    table->insertRows(row, 1);
    for (int column = 0; column < table->columns(); ++column) {
        CopyLook(table->cellAt(row - 1, column), table->cellAt(row, column));
    }
}

void DeleteColumns(const QTextCursor& cursor) {
    DeleteSelected(cursor, &CellRange::column, &CellRange::columns, &QTextTable::removeColumns);
}

void DeleteRows(const QTextCursor& cursor) {
    DeleteSelected(cursor, &CellRange::row, &CellRange::rows, &QTextTable::removeRows);
}

CellRange SelectedCells(const QTextCursor& cursor) {
    CellRange range;
    if (cursor.hasComplexSelection()) {
        cursor.selectedTableCells(&range.row, &range.rows, &range.column, &range.columns);
        return range;
    }
    const QTextTableCell cell = cursor.currentTable()->cellAt(cursor);
    // A merged cell comes back with its spans, so the range can be larger than one cell without
    // any selection.
    return {cell.row(), cell.rowSpan(), cell.column(), cell.columnSpan()};
}

void ForEachCell(const QTextTable& table, CellRange range, const std::function<void(QTextTableCell)>& visit) {
    for (int row = range.row; row < range.row + range.rows; ++row) {
        for (int column = range.column; column < range.column + range.columns; ++column) {
            // The table returns a merged cell for every place it covers, but it matches only at
            // its top left. A cell over columns 0 and 1 is visited at 0 and passed over at 1, and
            // not at all when its top left lies outside the range.
            if (const QTextTableCell cell = table.cellAt(row, column);
                cell.row() == row && cell.column() == column) {
                visit(cell);
            }
        }
    }
}

QList<qreal> ColumnWidths(const QTextTable& table, qreal width) {
    const QList<QTextLength> constraints = table.format().columnWidthConstraints();
    QList<qreal> widths;
    for (int column = 0; column < table.columns(); ++column) {
        // Past the end of the list, value() gives a default length, which is variable and so takes
        // an equal share. Of a width of 9000 in three columns that is 3000; a column of 25 percent
        // gets 2250.
        const QTextLength length = constraints.value(column);
        widths << (length.type() == QTextLength::VariableLength ? width / table.columns()
                                                                : length.value(width));
    }
    return widths;
}

void SetColumnWidths(QTextTable& table, const QList<qreal>& widths) {
    QTextTableFormat format = table.format();
    // Only the constraints are taken from the new format, so the table keeps its borders,
    // alignment and heading rows.
    format.setColumnWidthConstraints(TableFormat(widths).columnWidthConstraints());
    table.setFormat(format);
}

}  // namespace zq
