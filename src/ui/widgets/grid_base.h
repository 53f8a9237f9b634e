#pragma once

#include <QTableView>

#include <vector>

namespace zq {

/// What all grids share: their look, whole-row selection, and sorting by a click on a header.
/// Rows are counted in the order in which they were given, whatever order they are shown in.
class basegrid : public QTableView {
    Q_OBJECT

public:
    /// Sorts by a column, marks its header, and keeps the current row current.
    void ColumnIndexSort(int column, Qt::SortOrder order = Qt::AscendingOrder);
    /// Goes back to the order in which the rows were given, with no header marked.
    void ResetHeaderBackground() { ColumnIndexSort(-1); }
    void SetSortable(bool sortable);
    /// What a click on a column's header is called when it fails: "Sort by Title".
    [[nodiscard]] QString SortCommand(int column) const;

Q_SIGNALS:
    /// Another row has become current, or the rows have been replaced.
    void CurrentRowChanged();
    /// A double click or Enter on a row.
    void RowActivated();

protected:
    /// The role under which Cell gives the value to sort by.
    static constexpr int kSortRole = Qt::UserRole;

    struct Heading {
        QString caption;
        int width;
        bool editable;
    };

    explicit basegrid(const QString& name);

    void SetHeadings(std::vector<Heading> headings);
    /// Shows so many rows afresh, unsorted, with the first one current. `replace` changes the data.
    void Reset(int rowCount, const std::function<void()>& replace);
    /// What ColumnIndexSort was last given.
    [[nodiscard]] std::pair<int, Qt::SortOrder> Sorting() const;
    /// -1 when there is none.
    [[nodiscard]] int CurrentRow() const;
    void SetCurrentRow(int row);
    /// Tells the views that any cell may show something else now.
    void ChangedAll();
    [[nodiscard]] const std::vector<int>& ShownRows() const;
    [[nodiscard]] std::vector<int> SelectedRows() const;

    /// The value for Qt::EditRole, and whatever else the cell has for other roles.
    [[nodiscard]] virtual QVariant Cell(int row, int column, int role) const = 0;
    virtual void EditCell(int row, int column, const QVariant& value) = 0;

    void keyPressEvent(QKeyEvent* event) override;

private:
    class Model;
    Model* cells;
};

}  // namespace zq
