/*
 * Edits the format of the table at the cursor and of its selected cells. The members first read
 * the table's present state, the controls start from it, and each later choice is gathered in
 * tableFormat or cellChanges. The document stays as it is until Apply, which writes table format,
 * column widths, cell formats and merging in that order. As cellChanges holds only what the user
 * has chosen, selected cells that differ from one another keep their differences in everything
 * else.
 */
#include <QTextTable>

#include "ui/widgets/rich_text/color_button.h"
#include "ui/widgets/rich_text/format_dialog.h"
#include "ui/widgets/rich_text/format_dialogs.h"
#include "ui/widgets/rich_text/text_commands.h"

namespace zq {
namespace {

// In the order of the items of cboAlignment, whose index picks the entry: 1 is "Centered" and
// AlignHCenter.
constexpr std::array<Qt::Alignment, 3> kAlignments{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
// Must keep the order of the items of cboVertical in the same way.
constexpr std::array kVerticalAlignments{QTextCharFormat::AlignTop, QTextCharFormat::AlignMiddle,
                                         QTextCharFormat::AlignBottom};
constexpr double kNarrowestColumnInches = 0.2;

class TableDialog final : public FormatDialog {
public:
    TableDialog(TextSheet& sheet, AppMisc& app) : FormatDialog(sheet, app, "TABLE", "Table Formatting") {
        // AlignAbsolute is masked off because it only qualifies a side; with it, a left-aligned
        // table would not equal the plain AlignLeft entry.
        cboAlignment->setCurrentIndex(IndexIn(kAlignments, tableFormat.alignment() & ~Qt::AlignAbsolute));
        spnHeadingRows->setValue(tableFormat.headerRowCount());
        // The spin box would raise a value below its minimum, so a column of 0.15 inches gets 0.15
        // as its minimum, and one of 1.5 inches gets 0.2.
        spnWidth->setMinimum(std::min(spnWidth->value(), kNarrowestColumnInches));
        spnBorder->setRange(0, 12);
        spnBorder->setSingleStep(0.25);
        btnBorderColor->SetBrush(firstCell.topBorderBrush());
        btnShading->SetBrush(firstCell.background());
        cboVertical->setCurrentIndex(IndexIn(kVerticalAlignments, firstCell.verticalAlignment()));
        // A single unmerged cell has nothing to merge or split. A merged cell counts with its
        // spans, so it can be split.
        chkMerged->setEnabled(range.rows > 1 || range.columns > 1);
        // Connected only now that the controls have their starting values. Earlier, setting those
        // would count as choices and spread the first cell's look over the whole selection.
        FollowChoices();

        ArrangeWithOk(Across({Boxed("Table", Labelled({{"&Alignment:", cboAlignment},
                                                       {"&Heading rows:",
                                                        WithTip("Repeated on every page", spnHeadingRows)}})),
                              Boxed("Selected cells", Labelled({{"Column &width:", spnWidth},
                                                                {"&Border:", spnBorder},
                                                                {"Border &color:", btnBorderColor},
                                                                {"&Shading:", btnShading},
                                                                {"&Text position:", cboVertical},
                                                                {"", chkMerged},
                                                                {"", chkAllCells}}))}));
    }

private:
    void FollowChoices() {
        connect(cboAlignment, &QComboBox::currentIndexChanged, this,
                [this](int index) { tableFormat.setAlignment(kAlignments.at(index)); });
        connect(spnHeadingRows, &QSpinBox::valueChanged, this,
                [this](int rows) { tableFormat.setHeaderRowCount(rows); });
        connect(cboVertical, &QComboBox::currentIndexChanged, this,
                [this](int index) { cellChanges.setVerticalAlignment(kVerticalAlignments.at(index)); });
        connect(btnShading, &ColorButton::Picked, this,
                [this](const QBrush& brush) { cellChanges.setBackground(brush); });
        // Width, style and colour go together, because a cell border has no style by default and
        // is not drawn without one. Whichever of the two controls did not change supplies its
        // present value.
        const auto changeBorder = [this] {
            cellChanges.setBorder(spnBorder->Length());
            cellChanges.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            cellChanges.setBorderBrush(btnBorderColor->Brush().color());
        };
        connect(btnBorderColor, &ColorButton::Picked, this, changeBorder);
        connect(spnBorder, &QDoubleSpinBox::valueChanged, this, changeBorder);
    }

    void Apply() override {
        // Comes before the column widths: tableFormat still holds the old ones, and setting it
        // later would undo the new ones.
        if (tableFormat != table.format()) {
            table.setFormat(tableFormat);
        }
        // The members are row, rows, column, columns, so a table of 3 rows and 4 columns gives {0,
        // 3, 0, 4}. Merging below keeps to the selection even when all cells are ticked.
        const CellRange cells =
            chkAllCells->isChecked() ? CellRange{0, table.rows(), 0, table.columns()} : range;
        if (spnWidth->IsChanged()) {
            // With column 1 and 2 columns, widths[1] and widths[2] change and the others keep what
            // was read when the dialog opened.
            std::fill_n(widths.begin() + cells.column, cells.columns, spnWidth->Length());
            SetColumnWidths(table, widths);
        }
        if (cellChanges != QTextTableCellFormat()) {
            ForEachCell(table, cells, [this](QTextTableCell cell) {
                // Starts from the cell's own format, so that merging replaces only the properties
                // the user chose.
                QTextCharFormat format = cell.format();
                format.merge(cellChanges);
                cell.setFormat(format);
            });
        }
        // Acts only when the box differs from its first state, and comes last so that the cells
        // above were still visited as they were selected.
        if (chkMerged->isChecked() && !wasMerged) {
            table.mergeCells(range.row, range.column, range.rows, range.columns);
        } else if (!chkMerged->isChecked() && wasMerged) {
            table.splitCell(range.row, range.column, 1, 1);
        }
    }

    // The members are initialised in this order and read those above them, so the order matters.
    // The table must exist, which DoTableDialog checks first.
    QTextTable& table = *sheet.Cursor().currentTable();
    QTextTableFormat tableFormat = table.format();
    const CellRange range = SelectedCells(sheet.Cursor());
    // The top left cell speaks for the whole selection in the controls.
    const QTextTableCellFormat firstCell = table.cellAt(range.row, range.column).format().toTableCellFormat();
    // Without a rectangle of cells, the range is the cursor's own cell with its spans, so more
    // than one row or column means that it is merged already.
    const bool wasMerged = !sheet.Cursor().hasComplexSelection() && (range.rows > 1 || range.columns > 1);
    QList<qreal> widths = ColumnWidths(table, sheet.TextWidth());
    QTextTableCellFormat cellChanges;

    QComboBox* const cboAlignment = MakeComboBox("cboAlignment", {"Left", "Centered", "Right"});
    QSpinBox* const spnHeadingRows = MakeSpinner("spnHeadingRows", 0, table.rows());
    LengthBox* const spnWidth = new LengthBox("spnWidth", Unit::Inches, widths[range.column]);
    LengthBox* const spnBorder = new LengthBox("spnBorder", Unit::Points, firstCell.topBorder());
    ColorButton* const btnBorderColor = new ColorButton("btnBorderColor", ColorButton::Use::Ink);
    ColorButton* const btnShading = new ColorButton("btnShading", ColorButton::Use::Fill);
    QComboBox* const cboVertical = MakeComboBox("cboVertical", {"Top", "Middle", "Bottom"});
    QCheckBox* const chkMerged = MakeCheckBox("chkMerged", "&Merged into one cell", wasMerged);
    QCheckBox* const chkAllCells = MakeCheckBox("chkAllCells", "Apply to a&ll cells");
};

}  // namespace

void DoTableDialog(TextSheet& sheet, AppMisc& app) {
    if (sheet.Cursor().currentTable()) {
        TableDialog(sheet, app).Run();
    }
}

}  // namespace zq
