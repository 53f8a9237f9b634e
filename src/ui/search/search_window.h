/*
 * Declares a search form whose option pages are built by separate Make functions and whose
 * controls are held as pointers. Init and Destroy are private overrides, to be called through the
 * base class.
 */
#pragma once

#include "search/search_options.h"
#include "ui/widgets/date_box.h"
#include "ui/widgets/form_entry.h"
#include "ui/widgets/option_group.h"

namespace zq {

// Forward declarations are enough because the class only holds pointers to these two types.
class ResultsPage;
class listrevisions;

/// Searches the section versions of one tariff. Its options and results are kept from one opening to the
/// next.
class ZQSEARCH final : public form_entry {
public:
    static constexpr auto kName = "ZQSEARCH";

    ZQSEARCH(Workspace& workspace, TariffKey tariff);

private:
    [[nodiscard]] Piece MakeOptionsPage();
    [[nodiscard]] Piece MakeTextOptions();
    [[nodiscard]] Piece MakeStatusAndDateOptions();
    [[nodiscard]] QCheckBox* MakeOptionBox(const OptionBox& option);
    void Connect();

    bool Init() override;
    void Destroy() override;

    void EnableForBasis();
    void OrderDates();
    void Search();
    [[nodiscard]] SearchOptions Options() const;

    QString cSearchParmsTags;
    // The constant pointers without an initialiser have to be set in the constructor's initialiser
    // list.
    OptionGroup* const ogWhereSearch;
    OptionGroup* const ogSetGen;
    listrevisions* const lstFilings;
    QLineEdit* const txtSrchText = MakeTextBox("txtSrchText");
    QLineEdit* const txtZEMBDocket = MakeTextBox("txtZEMBDocket");
    DateBox* const txtEffStart = new DateBox("txtEffStart");
    DateBox* const txtEffEnd = new DateBox("txtEffEnd");
    QLineEdit* const txtStatus = MakeInfoBox("txtStatus");
    // Null until assigned, so code that can run before the pages are built must allow for that.
    QWidget* statusAndDates = nullptr;
    ResultsPage* const resultsPage;
    QTabWidget* pages = nullptr;
};

}  // namespace zq
