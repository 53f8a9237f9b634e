/*
 * Builds the search window: a page of criteria and a page of results. Most controls are bound to
 * one set of tags, loaded when the window is made, read by Options() and saved in Destroy(), so
 * the criteria carry over to the next opening. Search() checks and orders the dates, then hands
 * the options to the results page and switches to it if the search ran. The chosen basis decides
 * which criteria are enabled.
 */
#include "ui/search/search_window.h"

#include <QScopeGuard>

#include "framework/blanks.h"
#include "ui/filings/list_boxes.h"
#include "ui/search/results_page.h"
#include "ui/widgets/tag_binding.h"

namespace zq {
namespace {

// Zero-based index in the list given to Pages(), where "Results" comes second.
constexpr int kResultsPage = 1;
constexpr int kStatusBoxesPerColumn = 2;

const Message kUnreadableDate{"Invalid Effective Date", "Please enter the date as mm/dd/yyyy.", Icon::Stop};

OptionGroup* MakeOptionGroup(const QString& name, std::span<const SearchChoice> choices,
                             Qt::Orientation orientation) {
    QStringList captions;
    for (const SearchChoice& choice : choices) {
        captions << choice.caption;
    }
    auto* group = new OptionGroup(name, captions, orientation);
    // Options count from 1, so the number is raised before use: the first choice puts its tip on
    // Option(1).
    for (int number = 0; const SearchChoice& choice : choices) {
        group->Option(++number)->setToolTip(choice.tip);
    }
    return group;
}

}  // namespace

// The tags are loaded before the body runs, since the boxes made there are bound to them.
ZQSEARCH::ZQSEARCH(Workspace& workspace, TariffKey tariff)
    : form_entry(workspace, tariff, kName, "Tariff Search"),
      cSearchParmsTags(LoadSearchTags(app)),
      ogWhereSearch(MakeOptionGroup("ogWhereSearch", kSearchBases, Qt::Vertical)),
      ogSetGen(MakeOptionGroup("ogSetGen", kResultSets, Qt::Horizontal)),
      lstFilings(new listrevisions("lstFilings")),
      resultsPage(new ResultsPage(workspace, tariff, MakeCloseButton("&Close", "Btnclose1"))) {
    lSavePosition = true;
    omittedButtons = Qt::WindowMinimizeButtonHint;
    lstFilings->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pages = Pages("pgfSearch", {{"Search Options", MakeOptionsPage()}, {"Results", resultsPage}});
    Arrange(pages, {}, {900, 580});
    txtStatus->hide();
    // Comes after the pages are built, because EnableForBasis(), connected here, needs
    // statusAndDates.
    Connect();
}

Piece ZQSEARCH::MakeOptionsPage() {
    const auto docket = Labelled(
        {{"ZEMB &Docket #:",
          WithTip("Only include sections matching this docket (or portion of docket)", txtZEMBDocket)}});
    return Down({Grow(Boxed("What to Search:", Across({Down({ogWhereSearch, Gap()}), Grow(lstFilings)}))),
                 Across({Grow(MakeTextOptions(), 2), Grow(Boxed("Other Search Restrictions:", docket))}),
                 MakeStatusAndDateOptions(),
                 Across({ogSetGen, Grow(txtStatus, 100), Gap(),
                         MakeDefaultButton(
                             "btnDoSearch", "&Search", [this] { Search(); }, "search"),
                         MakeCloseButton("&Close", "Btnclose1")})});
}

Piece ZQSEARCH::MakeTextOptions() {
    auto* places = new QGridLayout;
    for (int place = 0; const PlaceBox& box : kPlaceBoxes) {
        // Fills two rows, column by column: the third box, place 2, lands in row 0 of column 1.
        places->addWidget(MakeOptionBox(box), place % 2, place / 2);
        ++place;
    }
    return Boxed("Text Search Options:",
                 Labelled({{"Te&xt to Search for:", txtSrchText}, {"Places to Search:", places}}));
}

Piece ZQSEARCH::MakeStatusAndDateOptions() {
    auto* statuses = new QGridLayout;
    for (int place = 0; const StatusBox& box : StatusBoxes()) {
        // Boxes run downwards first: with two per column, place 3 goes to row 1, column 1.
        statuses->addWidget(MakeOptionBox(box), place % kStatusBoxesPerColumn, place / kStatusBoxesPerColumn);
        ++place;
    }
    QBoxLayout* dates =
        Across({txtEffStart, MakeLabel("to"), txtEffEnd, MakeLabel("(blank for any/all dates)"), Gap()});
    QFormLayout* lines = Labelled({{"Section Status:", statuses}, {"Proposed Effective Date range:", dates}});
    lines->labelForField(dates)->setToolTip(
        "This will remove sections that do not have a proposed effective date within the range specified");
    // Kept so that EnableForBasis() can switch the whole group at once.
    statusAndDates = Boxed("Status / Date Restrictions:", lines);
    return statusAndDates;
}

QCheckBox* ZQSEARCH::MakeOptionBox(const OptionBox& option) {
    QCheckBox* box = WithTip(option.label.tip, MakeCheckBox(option.name, option.label.caption));
    BindToTag(box, cSearchParmsTags);
    return box;
}

void ZQSEARCH::Connect() {
    for (OptionGroup* group : {ogWhereSearch, ogSetGen}) {
        BindToTag(group, cSearchParmsTags);
    }
    for (QLineEdit* box : {txtSrchText, txtZEMBDocket}) {
        BindToTag(box, cSearchParmsTags);
        // Only trailing blanks are removed, as leading ones are part of the searched text.
        connect(box, &QLineEdit::editingFinished, this,
                [box] { box->setText(WithoutTrailingBlanks(box->text())); });
    }
    for (DateBox* box : {txtEffStart, txtEffEnd}) {
        BindToTag(box, cSearchParmsTags);
        connect(box, &DateBox::DateChanged, this, &ZQSEARCH::OrderDates);
    }
    connect(txtZEMBDocket, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // Setting the text moves the caret to the end, so its place is saved and restored;
        // otherwise typing in the middle would jump. The textEdited signal does not fire for
        // setText(), so this does not call itself.
        const int caret = txtZEMBDocket->cursorPosition();
        txtZEMBDocket->setText(typed.toUpper());
        txtZEMBDocket->setCursorPosition(caret);
    });
    connect(ogWhereSearch, &OptionGroup::Changed, this, &ZQSEARCH::EnableForBasis);
}

bool ZQSEARCH::Init() {
    resultsPage->Load();
    lstFilings->GetRevisions(desktop, tariff, FilingChoice::Any());
    // No filing starts out chosen; the selection is not among the saved criteria.
    lstFilings->clearSelection();
    ogWhereSearch->SetValue(static_cast<int>(Options().basis));
    // Called outright, so the controls match the basis even if setting the value signals no
    // change.
    EnableForBasis();
    txtSrchText->setFocus();
    return true;
}

void ZQSEARCH::Destroy() {
    SaveSearchTags(app, cSearchParmsTags);
}

void ZQSEARCH::EnableForBasis() {
    // Goes by the tags rather than the controls, through the same options a search would use.
    const SearchOptions options = Options();
    lstFilings->setEnabled(options.basis == SearchBasis::SelectedFilings);
    statusAndDates->setEnabled(options.RestrictsStatusAndDate());
}

void ZQSEARCH::OrderDates() {
    const QDate start = txtEffStart->Date();
    const QDate end = txtEffEnd->Date();
    // A blank end leaves the range open and must not be swapped, though an invalid QDate compares
    // as earlier than a valid one. A blank start is never greater than the end. A range typed as
    // June to March becomes March to June.
    if (end.isValid() && start > end) {
        // Both boxes now hold the same date, so a nested call through DateChanged finds nothing to
        // swap.
        txtEffStart->SetDate(end);
        txtEffEnd->SetDate(start);
    }
}

void ZQSEARCH::Search() {
    // A date that cannot be read must not pass for "any date".
    for (DateBox* box : {txtEffStart, txtEffEnd}) {
        // A disabled box is skipped, since the user could not correct it and the basis does not
        // use it.
        if (box->isEnabled() && !box->IsReadable()) {
            prompter.Tell(kUnreadableDate);
            box->setFocus();
            return;
        }
    }
    OrderDates();  // The access key starts a search without leaving the box.

    const ScopedProgress waiting(prompter, "Processing Search ...");
    // Hides the status text on each way out, also when the search throws.
    const auto hideStatus = qScopeGuard([this] { txtStatus->hide(); });
    txtStatus->show();
    const auto showStep = [this](const QString& step) {
        txtStatus->setText(step);
        // The search runs within this call, so the text is painted at once instead of waiting for
        // the event loop.
        txtStatus->repaint();
    };
    // When the search did not run, the user stays on the options page with the criteria intact.
    if (resultsPage->Search(Options(), showStep)) {
        pages->setCurrentIndex(kResultsPage);
    }
}

// Starts from the tags, then sets the two things they do not fully hold: the exact search text and
// the selected filings.
SearchOptions ZQSEARCH::Options() const {
    SearchOptions options(cSearchParmsTags);
    // Its tag lacks the leading blanks, which count.
    options.text = WithoutTrailingBlanks(txtSrchText->text());
    // Filled whatever the basis is; nothing selected leaves the list as the tags gave it.
    for (const FilingRow& filing : lstFilings->Selected()) {
        options.filings.push_back(filing.revision_id);
    }
    return options;
}

}  // namespace zq
