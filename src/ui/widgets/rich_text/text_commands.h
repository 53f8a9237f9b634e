#pragma once

#include <QKeySequence>
#include <QTextCursor>
#include <QTextTable>

#include <functional>
#include <span>

// What the button bar, the ruler, the dialogs and the menus do to a text. Each is one undo step, and those
// for tables do nothing where they make no sense.

namespace zq {

/// A style of characters that is either on or off.
struct CharStyle {
    const char* name;
    QKeySequence::StandardKey key;
    QTextFormat::Property property;
    QVariant on;
    QVariant off;

    [[nodiscard]] bool IsOn(const QTextCharFormat& format) const { return format.property(property) == on; }
    /// What to merge into a text.
    [[nodiscard]] QTextCharFormat Format(bool turnOn) const;
};
[[nodiscard]] std::span<const CharStyle> CharStyles();

/// What to merge into a text to set its foreground or background.
[[nodiscard]] QTextCharFormat ColorFormat(QTextFormat::Property property, const QBrush& brush);

/// Changes the format of each paragraph that the selection touches.
void ChangeParagraphs(const QTextCursor& cursor, const std::function<void(QTextBlockFormat&)>& change);
/// Left, centre, right or justified.
[[nodiscard]] Qt::Alignment AlignmentOf(const QTextBlockFormat& format);

enum class ListKind { None, Bullets, Numbers };
[[nodiscard]] ListKind ListKindAt(const QTextCursor& cursor);
/// Makes the selected paragraphs items of a list, which continues one that ends just above them.
void SetListKind(const QTextCursor& cursor, ListKind kind);

/// Replaces the selection. Typing at the end of a hyperlink does not lengthen it.
void TypeText(QTextCursor& cursor, const QString& text);
/// Removes the selection, or else as far as `reach`. At the start of a paragraph, erasing backwards first
/// takes away its bullet or its page break.
void Erase(QTextCursor& cursor, QTextCursor::MoveOperation reach);
/// A tab character; in a table, a move to the next or previous cell, with a new row after the last.
void TypeTab(QTextCursor& cursor, bool forward);
/// What the Enter key does. The new paragraph starts no page, and an empty item ends its list.
void StartParagraph(QTextCursor& cursor);

/// Puts the body of an RTF document in place of the whole text, and the cursor at its start.
void ReplaceText(QTextCursor& cursor, const QByteArray& rtf);

/// Inserts two rows of two columns across `width`, and moves the cursor into the first cell.
void InsertTable(QTextCursor& cursor, qreal width);
/// Left of the cursor's column. The table keeps its width.
void InsertColumn(const QTextCursor& cursor, qreal textWidth);
/// Below the cursor's row.
void InsertRow(const QTextCursor& cursor);
/// The selected columns or rows; the table goes with its last one.
void DeleteColumns(const QTextCursor& cursor);
void DeleteRows(const QTextCursor& cursor);

/// The selected cells of a table, or the cursor's own.
struct CellRange {
    int row = 0;
    int rows = 1;
    int column = 0;
    int columns = 1;

    [[nodiscard]] bool Contains(int cellRow, int cellColumn) const {
        return cellRow >= row && cellRow < row + rows && cellColumn >= column &&
               cellColumn < column + columns;
    }
};
/// The cursor must be in a table.
[[nodiscard]] CellRange SelectedCells(const QTextCursor& cursor);
/// Visits a merged cell once.
void ForEachCell(const QTextTable& table, CellRange range, const std::function<void(QTextTableCell)>& visit);

/// The width of each column; equal shares of `width` for a table that fixes none.
[[nodiscard]] QList<qreal> ColumnWidths(const QTextTable& table, qreal width);
void SetColumnWidths(QTextTable& table, const QList<qreal>& widths);

/// Makes everything done to a text while it lives one undo step.
class UndoStep {
public:
    explicit UndoStep(const QTextCursor& cursor) : cursor(cursor) { this->cursor.beginEditBlock(); }
    ~UndoStep() { cursor.endEditBlock(); }
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

private:
    QTextCursor cursor;
};

}  // namespace zq
