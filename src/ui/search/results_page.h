#pragma once

#include "search/result_table.h"
#include "search/search_options.h"
#include "ui/widgets/grid.h"
#include "ui/widgets/workspace.h"

namespace zq {

class PopMenu;
class ResultPreview;

/// The page "Results" of the search window: lists the result table and previews its current row.
class ResultsPage final : public QWidget {
public:
    ResultsPage(Workspace& workspace, TariffKey tariff, QPushButton* closeButton);

    /// Lists what earlier searches have left.
    void Load();
    /// Runs a search and lists the table anew from its first row. False, with the user told, when it did not
    /// run.
    [[nodiscard]] bool Search(const SearchOptions& options,
                              const std::function<void(const QString&)>& progress);

private:
    static constexpr int kUnsorted = -1;

    void showEvent(QShowEvent* event) override;
    void srch_rslt(PopMenu& menu);
    void SortBy(int column);
    void JumpToFiling();
    void RemoveListItem();
    void GenerateReport();
    void ExportResults();

    /// Lists the table in the present sort order, with a row current: the first, unless it is named.
    void List(RecNo current = 0);
    void Preview();
    /// Runs an action on the table. Tells the user when the table is not to be had, or fails.
    void WithTable(const std::function<void(VPSRCHRSLT&)>& action);

    Workspace& workspace;
    Desktop& desktop;
    const TariffKey tariff;
    std::optional<VPSRCHRSLT> table;
    int sortColumn = kUnsorted;
    Grid<ListedResult>* const basegrid1;
    ResultPreview* const contSect;
};

}  // namespace zq
