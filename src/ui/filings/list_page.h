#pragma once

#include "ui/filings/filing_page.h"
#include "ui/widgets/grid.h"

namespace zq {

class PopMenu;

/// The background of a filing in the list: it turns yellow and then red while ZEMB gives it no docket.
[[nodiscard]] QColor ColorCodeRevStatus(const FilingRow& filing, QDate today);

/// The first page of the filings window: the list, whose current row is the window's current filing.
class FilingListPage final : public FilingPage {
public:
    FilingListPage(Workspace& workspace, TariffKey tariff);

    /// Reads the filings anew, keeping the filter, the order and the current one.
    void Reread();
    /// False when the list does not show that filing.
    bool Select(int filing);

    Grid<FilingRow>* const grid;

private:
    struct Filter {
        std::optional<StatusCode> status;
        QString sectionNumber;
    };

    [[nodiscard]] QLayout* FilterBoxes();
    [[nodiscard]] QLayout* Details();
    void Refresh() override;
    /// Shows all filings in stored order, so that no filter hides the one that was just made or changed.
    void ReloadCursor(int current);
    void RevisionFilterSet();
    void revmenu_grid(PopMenu& menu);

    void New();
    void Redefine();
    void Delete();
    void Copy();
    void ChangeOptions(bool (*change)(Desktop&, FilingKey));

    const TariffKey tariff;
    Filter filter;
    std::vector<QWidget*> needFiling;  ///< The controls that are of no use while the list is empty.
    QComboBox* const cboRevShow = MakeComboBox("cboRevShow");
    QLineEdit* const txtSectNum = MakeTextBox("txtSectNum");
    QPlainTextEdit* const edComments = MakeInfoEditBox("edComments");
};

}  // namespace zq
