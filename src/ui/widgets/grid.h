#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "ui/widgets/grid_base.h"

namespace zq {

/// A grid, or a list, of structs.
template <class Item>
class Grid : public basegrid {
public:
    /// A member pointer or a function. Dates show in the house form, logical values as check boxes.
    using Reader = std::function<QVariant(const Item&)>;

    struct Column {
        QString heading;
        int width = 0;  ///< In digits; 0 takes the room that is left.
        Reader value;
        Reader sortKey;  ///< Where the value itself would sort badly.
        std::function<void(Item&, const QVariant&)>
            edit;  ///< Lets the user change the value, but not sort by it.
    };

    Grid(const QString& name, std::vector<Column> design) : basegrid(name), columns(std::move(design)) {
        std::vector<Heading> headings;
        headings.reserve(columns.size());
        for (const Column& column : columns) {
            headings.push_back({column.heading, column.width, column.edit != nullptr});
        }
        SetHeadings(std::move(headings));
    }

    /// Replaces the rows, which ends any sorting, and makes the first one current.
    void SetRows(std::vector<Item> rows) {
        Reset(static_cast<int>(rows.size()), [&] { items = std::move(rows); });
    }

    /// Replaces the rows but keeps the sorting. The first one that passes the test becomes current.
    void RefreshRows(std::vector<Item> rows, const std::function<bool(const Item&)>& isCurrent) {
        {
            const QSignalBlocker quiet(this);
            const auto [column, order] = Sorting();
            SetRows(std::move(rows));
            ColumnIndexSort(column, order);
            Select(isCurrent);
        }
        Q_EMIT CurrentRowChanged();
    }

    /// In the order shown.
    [[nodiscard]] std::vector<Item> Rows() const { return ItemsAt(ShownRows()); }
    [[nodiscard]] std::vector<Item> Selected() const { return ItemsAt(SelectedRows()); }
    [[nodiscard]] bool IsEmpty() const { return items.empty(); }

    /// A copy, which stays good when the rows are replaced meanwhile.
    [[nodiscard]] std::optional<Item> Current() const {
        return CurrentRow() < 0 ? std::nullopt : std::optional(items[CurrentRow()]);
    }

    /// Makes the first row current that passes a test. False when none does.
    bool Select(const std::function<bool(const Item&)>& test) {
        const auto found = std::ranges::find_if(ShownRows(), [&](int row) { return test(items[row]); });
        if (found == ShownRows().end()) {
            return false;
        }
        SetCurrentRow(*found);
        return true;
    }

    /// Changes rows in place, keeping the order and the current row.
    void ChangeRows(const std::function<void(Item&)>& change) {
        std::ranges::for_each(items, change);
        ChangedAll();
    }

    /// Optional: a cell's colours, font, icon, alignment or tool tip, by Qt's item roles.
    std::function<QVariant(const Item&, int column, int role)> decorate;

private:
    [[nodiscard]] std::vector<Item> ItemsAt(const std::vector<int>& rows) const {
        std::vector<Item> picked;
        picked.reserve(rows.size());
        for (const int row : rows) {
            picked.push_back(items[row]);
        }
        return picked;
    }

    [[nodiscard]] QVariant Cell(int row, int column, int role) const override {
        const Column& design = columns[column];
        if (role == kSortRole && design.sortKey) {
            return design.sortKey(items[row]);
        }
        if (role == kSortRole || role == Qt::EditRole) {
            return design.value(items[row]);
        }
        return decorate ? decorate(items[row], column, role) : QVariant();
    }

    void EditCell(int row, int column, const QVariant& value) override {
        columns[column].edit(items[row], value);
    }

    std::vector<Column> columns;
    std::vector<Item> items;
};

}  // namespace zq
