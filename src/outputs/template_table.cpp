/*
 * Reads the look of each cell in the model row, adds the missing rows below it, then writes the
 * texts column by column in those looks.
 */
#include "outputs/template_table.h"

#include <QTextTable>

namespace zq {
namespace {

struct CellLook {
    QTextCharFormat cell;
    QTextBlockFormat paragraph;
    QTextCharFormat characters;
};

}  // namespace

void FillTable(QTextTable& table, int firstRow, const std::vector<QStringList>& rows,
               std::optional<qreal> pointSize) {
    std::vector<CellLook> looks;
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell model = table.cellAt(firstRow, column);
        const QTextCursor start = model.firstCursorPosition();
        looks.push_back({model.format(), start.blockFormat(), start.charFormat()});
        if (pointSize) {
            looks.back().characters.setFontPointSize(*pointSize);
        }
    }

    QTextCursor cursor(table.document());
    cursor.beginEditBlock();
    // The model row takes the first entry, so three entries insert two rows. With no entries the
    // count is -1, which inserts nothing, and the model row stays as it is.
    table.insertRows(firstRow + 1, static_cast<int>(rows.size()) - 1);
    for (int row = firstRow; const QStringList& texts : rows) {
        for (int column = 0; const CellLook& look : looks) {
            QTextTableCell cell = table.cellAt(row, column);
            cell.setFormat(look.cell);
            cursor.setPosition(cell.firstPosition());
            cursor.setBlockFormat(look.paragraph);
            // A row with fewer texts than the table has columns leaves the remaining cells blank,
            // since value() yields an empty string past the end.
            cursor.insertText(texts.value(column++), look.characters);
        }
        ++row;
    }
    cursor.endEditBlock();
}

}  // namespace zq
