/*
 * Shows a grid's rows through a private table model that holds headings and a list of row numbers,
 * but no cell data. The model asks the derived grid's Cell for values and hands edits to its
 * EditCell. Sorting rearranges the list of row numbers and leaves the data where it is. Two counts
 * therefore run side by side: a row is a position in the data as given, a place is a position on
 * the screen. Model indexes speak of places, while the protected methods take and return rows, so
 * each crossing goes through the model's list.
 */
#include "ui/widgets/grid_base.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>

#include <numeric>

#include "framework/date_text.h"
#include "ui/widgets/command.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/look.h"

namespace zq {
namespace {

// A logical value gives no text, as its check box already shows it.
QVariant Shown(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Bool:
            return {};
        case QMetaType::QDate:
            return DateText(value.toDate());
        case QMetaType::QDateTime:
            return DateTimeText(value.toDateTime());
        default:
            return value.toString();
    }
}

// The left value's type picks the comparison. Values that QVariant cannot order count as equal, so
// the stable sort leaves them in the order given.
bool SortsBefore(const QVariant& left, const QVariant& right) {
    if (left.typeId() == QMetaType::QString) {
        return left.toString().compare(right.toString(), Qt::CaseInsensitive) < 0;
    }
    return QVariant::compare(left, right) == QPartialOrdering::Less;
}

}  // namespace

class basegrid::Model final : public QAbstractTableModel {
public:
    explicit Model(basegrid& grid) : QAbstractTableModel(&grid), grid(grid) {}

    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endResetModel;

    // A table's cells have no children, hence 0 for a valid parent.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : std::ssize(rows); }
    int columnCount(const QModelIndex&) const override { return std::ssize(headings); }

    QVariant headerData(int column, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || column < 0 || column >= std::ssize(headings)) {
            return {};
        }
        if (role == Qt::DisplayRole) {
            return headings[column].caption;
        }
        if (role == Qt::BackgroundRole && column == sortedColumn) {
            return kMarkerColor;
        }
        return {};
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
            return {};
        }
        if (role == Qt::DisplayRole) {
            // Display text is derived from the edit value, so Cell is not asked for
            // Qt::DisplayRole or, below, for Qt::CheckStateRole.
            return Shown(index.data(Qt::EditRole));
        }
        if (role == Qt::CheckStateRole) {
            // An invalid QVariant means no check box at all, which differs from an unticked one.
            return IsFlag(index) ? index.data(Qt::EditRole).toBool() ? Qt::Checked : Qt::Unchecked
                                 : QVariant();
        }
        return grid.Cell(rows[index.row()], index.column(), role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        const Qt::ItemFlags plain = QAbstractTableModel::flags(index);
        if (!index.isValid() || !headings[index.column()].editable) {
            return plain;
        }
        // A logical value is ticked in place; other values open an editor.
        return plain | (IsFlag(index) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        const Qt::ItemFlags allowed = flags(index);
        // Accepts just the role that flags() offers for this cell. This keeps EditCell away from
        // columns without an edit function, which Grid would otherwise call while empty.
        const bool checking = role == Qt::CheckStateRole && allowed.testFlag(Qt::ItemIsUserCheckable);
        if (!checking && !(role == Qt::EditRole && allowed.testFlag(Qt::ItemIsEditable))) {
            return false;
        }
        grid.EditCell(rows[index.row()], index.column(),
                      checking ? QVariant(value.toInt() == Qt::Checked) : value);
        // An edit may change what other cells of its row show.
        Q_EMIT dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount({}) - 1));
        return true;
    }

    void ChangedAll() {
        // An empty table has no valid corner indexes to report.
        if (!rows.empty() && !headings.empty()) {
            Q_EMIT dataChanged(index(0, 0), index(rowCount({}) - 1, columnCount({}) - 1));
        }
    }

    // The rows move as a layout change, so that the selection and the current row go with them.
    void sort(int column, Qt::SortOrder order) override {
        Q_EMIT layoutAboutToBeChanged({}, VerticalSortHint);
        // Qt keeps the selection and the current cell as persistent indexes, which hold places.
        // Their row numbers are noted before the sort and looked up again after it.
        const QModelIndexList before = persistentIndexList();
        std::vector<int> held;
        held.reserve(before.size());
        for (const QModelIndex& index : before) {
            held.push_back(rows[index.row()]);
        }
        Order(column, order);
        // The inverse of the row list. If rows 0, 1, 2 have the keys b, c, a, the list becomes 2,
        // 0, 1 and shownAt becomes 1, 2, 0: an index on row 0 moves from place 0 to place 1.
        std::vector<int> shownAt(rows.size());
        for (int place = 0; place < std::ssize(rows); ++place) {
            shownAt[rows[place]] = place;
        }
        QModelIndexList after;
        after.reserve(before.size());
        for (int which = 0; which < before.size(); ++which) {
            after << index(shownAt[held[which]], before[which].column());
        }
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, VerticalSortHint);
        // The header is repainted because the marker colour may have moved to another column.
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(columnCount({}) - 1, 0));
    }

    /// Puts the rows in order without a word to the views.
    void Order(int column, Qt::SortOrder order) {
        // Starting from the order given makes ties fall back to it, not to the previous sort, and
        // makes column -1 undo any sorting. It also lines the keys up below, so that keys[row]
        // belongs to that row.
        std::iota(rows.begin(), rows.end(), 0);
        sortedColumn = column;
        sortOrder = order;
        if (column < 0) {
            return;
        }
        std::vector<QVariant> keys;
        keys.reserve(rows.size());
        for (const int row : rows) {
            keys.push_back(grid.Cell(row, column, kSortRole));
        }
        std::ranges::stable_sort(rows, [&](int left, int right) {
            // Descending swaps the operands instead of reversing the result, so equal rows keep
            // the order given in both directions.
            return order == Qt::AscendingOrder ? SortsBefore(keys[left], keys[right])
                                               : SortsBefore(keys[right], keys[left]);
        });
    }

    std::vector<Heading> headings;
    // The row number shown at each place; always a permutation of 0 to size - 1 once Order has
    // run.
    std::vector<int> rows;
    int sortedColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;

private:
    // Judged by the cell's value, not by its column.
    static bool IsFlag(const QModelIndex& index) {
        return index.data(Qt::EditRole).typeId() == QMetaType::Bool;
    }

    basegrid& grid;
};

// The model is a child of the grid, which deletes it.
basegrid::basegrid(const QString& name) : cells(new Model(*this)) {
    setObjectName(name);
    Made(this);
    setModel(cells);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setAlternatingRowColors(true);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 7);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // A click on a header sorts; it must not select the column, which would move the current row.
    disconnect(horizontalHeader(), &QHeaderView::sectionPressed, this, nullptr);
    disconnect(horizontalHeader(), &QHeaderView::sectionEntered, this, nullptr);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Editable columns do not sort, so a row cannot jump away while it is being filled in. A
        // repeated click sorts ascending again.
        if (!cells->headings[column].editable) {
            RunCommand(this, SortCommand(column), [this, column] { ColumnIndexSort(column); });
        }
    });
    // Connected after setModel, which creates the selection model.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &basegrid::CurrentRowChanged);
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!cells->headings[index.column()].editable) {
            RunCommand(this, "Open", [this] { Q_EMIT RowActivated(); });
        }
    });
}

// The reset comes first, because the header has no sections to size until the model reports its
// columns. A width of 8 digits at 7 pixels is 56; a caption of 60 pixels wins, and two digits of
// padding make 74.
void basegrid::SetHeadings(std::vector<Heading> headings) {
    cells->beginResetModel();
    cells->headings = std::move(headings);
    cells->endResetModel();

    const QFontMetrics metrics = fontMetrics();
    const int digit = metrics.horizontalAdvance('0');
    for (int column = 0; const Heading& heading : cells->headings) {
        if (heading.width > 0) {
            const int width = std::max(heading.width * digit, metrics.size(0, heading.caption).width());
            setColumnWidth(column, width + 2 * digit);
        } else {
            horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
        }
        ++column;
    }
    // Without a stretching column, the last one fills the rest.
    horizontalHeader()->setStretchLastSection(horizontalHeader()->stretchSectionCount() == 0);
}

QString basegrid::SortCommand(int column) const {
    return "Sort by " + CommandName(cells->headings[column].caption);
}

void basegrid::SetSortable(bool sortable) {
    horizontalHeader()->setSectionsClickable(sortable);
}

void basegrid::Reset(int rowCount, const std::function<void()>& replace) {
    {
        // Silences the grid but not its model, so the view still follows the reset. Listeners hear
        // one signal, sent when data, order and current row agree, and also when there are no
        // rows.
        const QSignalBlocker quiet(this);
        cells->beginResetModel();
        replace();
        cells->rows.resize(rowCount);
        // Numbers the rows afresh, since resizing leaves old numbers in the list.
        cells->Order(-1, Qt::AscendingOrder);
        cells->endResetModel();
        SetCurrentRow(0);
    }
    Q_EMIT CurrentRowChanged();
}

void basegrid::ColumnIndexSort(int column, Qt::SortOrder order) {
    const QSignalBlocker quiet(this);
    cells->sort(column, order);
    // The current row may have moved out of sight.
    if (currentIndex().isValid()) {
        scrollTo(currentIndex());
    }
}

void basegrid::ChangedAll() {
    cells->ChangedAll();
}

std::pair<int, Qt::SortOrder> basegrid::Sorting() const {
    return {cells->sortedColumn, cells->sortOrder};
}

int basegrid::CurrentRow() const {
    return currentIndex().isValid() ? cells->rows[currentIndex().row()] : -1;
}

// Turns a row into its place by searching the list. A row that is not there, such as 0 in an empty
// grid, changes nothing.
void basegrid::SetCurrentRow(int row) {
    const auto place = std::ranges::find(cells->rows, row);
    if (place != cells->rows.end()) {
        const QModelIndex index = cells->index(static_cast<int>(place - cells->rows.begin()), 0);
        selectionModel()->setCurrentIndex(index,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

// A reference, not a copy: Grid::Select compares an iterator from one call with the end from
// another.
const std::vector<int>& basegrid::ShownRows() const {
    return cells->rows;
}

std::vector<int> basegrid::SelectedRows() const {
    QModelIndexList selected = selectionModel()->selectedRows();
    // Qt does not promise an order; sorting by place gives the order shown.
    std::sort(selected.begin(), selected.end());
    std::vector<int> rows;
    for (const QModelIndex& index : selected) {
        rows.push_back(cells->rows[index.row()]);
    }
    return rows;
}

void basegrid::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter keeps its usual effect while a cell is being edited or when nobody listens for
    // RowActivated. Unlike a double click, it also opens the row from an editable column.
    if (enter && state() != EditingState && CurrentRow() >= 0 &&
        isSignalConnected(QMetaMethod::fromSignal(&basegrid::RowActivated))) {
        RunCommand(this, "Open", [this] { Q_EMIT RowActivated(); });
    } else {
        QTableView::keyPressEvent(event);
    }
}

}  // namespace zq
