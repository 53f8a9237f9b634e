/*
 * Searches a sheet's text, and replaces in it, from two small windows built on one base. They work
 * from nCurPos, where the next search starts: a match moves it just past the match's first
 * character, and a failed search sets it to 0, so that the next one begins at the top. Each search
 * reads the text and the check box afresh. Replace and Replace All are offered only while the
 * latest search has found something.
 */
#include "ui/widgets/rich_text/text_search.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "framework/blanks.h"
#include "framework/prompter.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/rich_text/text_commands.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {
namespace {

constexpr auto kNotFound = " Text not found (end of text reached)";
constexpr auto kNoMore = " End of text reached";
constexpr int kBoxWidthInLetters = 36;

// Closes an open form of the same kind before showing a new one, so only one of each kind is
// visible at a time; a form of the other kind stays.
template <class Form>
void OpenAlone(TextSheet& sheet, Prompter& prompter) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<Form*>(window)) {
            window->close();
        }
    }
    (new Form(sheet, prompter))->show();
}

}  // namespace

TextSearchForm::TextSearchForm(TextSheet& sheet, Prompter& prompter, const QString& title,
                               const QString& findLabel)
    : QDialog(&sheet),
      sheet(sheet),
      prompter(prompter),
      fields(new QFormLayout),
      txtFind(MakeTextBox("txtFind")),
      chkIgnoreCase(MakeCheckBox("chkIgnoreCase", "&Ignore Case", true)),
      buttons(new QHBoxLayout) {
    setWindowTitle(title);
    // Closing destroys the form. OpenAlone relies on this, as it keeps no pointer to what it
    // creates.
    setAttribute(Qt::WA_DeleteOnClose);
    // A search form lives beside its text and has nothing to gain from another size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    txtFind->setMinimumWidth(kBoxWidthInLetters * fontMetrics().averageCharWidth());
    // The Tab key passes over the box, so it leads from the text straight on to the next field or
    // button.
    chkIgnoreCase->setFocusPolicy(Qt::ClickFocus);
    fields->addRow(findLabel, txtFind);
    fields->addRow(QString(), chkIgnoreCase);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    // Holds the window at the size its contents ask for.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

QPushButton* TextSearchForm::AddButton(const char* name, const QString& caption,
                                       std::function<void()> onClick) {
    QPushButton* button = MakeButton(name, caption, std::move(onClick));
    button->setAutoDefault(true);  // as in any dialog: Enter presses the button that has the focus
    buttons->addWidget(button);
    return button;
}

// Returns a null cursor when nothing matches, and also when the box is blank, since an empty text
// is never found.
QTextCursor TextSearchForm::MatchFrom(int position) const {
    const auto flags =
        QTextDocument::FindFlags().setFlag(QTextDocument::FindCaseSensitively, !chkIgnoreCase->isChecked());
    return sheet.Text().find(txtFind->text().trimmed(), position, flags);
}

bool TextSearchForm::SelectMatchFrom(int position, const QString& notFound) {
    const QTextCursor match = MatchFrom(position);
    if (match.isNull()) {
        nCurPos = 0;
        prompter.Tell({"End of Search", notFound});
        return false;
    }
    // One past the start, not the end, so that overlapping matches count: "aa" in "aaa" is found
    // at 0 and then at 1.
    nCurPos = match.selectionStart() + 1;
    sheet.SetCursor(match);
    return true;
}

txtextsrch::txtextsrch(TextSheet& sheet, Prompter& prompter)
    : TextSearchForm(sheet, prompter, "Text Search", "&Text:"),
      btnSearch(AddButton("btnSearch", "Search", [this] { Search(); })) {
    setObjectName("txtextsrch");
    btnSearch->setDefault(true);
    AddButton("btnClose", "&Close", [this] { close(); });
    // Another text is a new search, from the top and with the button's first caption.
    connect(txtFind, &QLineEdit::textChanged, this, [this] {
        btnSearch->setText("Search");
        nCurPos = 0;
    });
}

void txtextsrch::Search() {
    if (SelectMatchFrom(nCurPos, kNotFound)) {
        btnSearch->setText("Next");
    }
}

txtextsrchreplace::txtextsrchreplace(TextSheet& sheet, Prompter& prompter)
    : TextSearchForm(sheet, prompter, "Text Search & Replace", "Fi&nd what:"),
      txtReplace(MakeTextBox("txtReplace")) {
    setObjectName("txtextsrchreplace");
    // Row 1 lies between the search text and the check box, which the base has already added.
    fields->insertRow(1, "Re&place with:", txtReplace);

    QPushButton* btnFindNext = AddButton("btnFindNext", "&Find Next", [this] { FindNext(kNotFound); });
    btnReplace = AddButton("btnReplace", "&Replace", [this] { Replace(); });
    btnReplaceAll = AddButton("btnReplaceAll", "Replace &All", [this] { ReplaceAll(); });
    btnFindNext->setDefault(true);
    // Needs both buttons, so it comes after they are made. They stay disabled until a search
    // succeeds.
    OfferReplacing(false);
    AddButton("btnClose", "&Close", [this] { close(); });
}

void txtextsrchreplace::FindNext(const QString& notFound) {
    OfferReplacing(SelectMatchFrom(nCurPos, notFound));
}

void txtextsrchreplace::Replace() {
    const QTextCursor selection = sheet.Cursor();
    QTextCursor match = MatchFrom(selection.selectionStart());
    // Replaces only if the selection is exactly what a search from its start finds. If the user
    // has since moved the cursor or changed the search text, the button only goes on to the next
    // match.
    const bool matchIsSelected = !match.isNull() && match.selectionStart() == selection.selectionStart() &&
                                 match.selectionEnd() == selection.selectionEnd();
    if (matchIsSelected && !sheet.IsReadOnly()) {
        TypeText(match, Replacement());
        // The cursor now stands behind the new text, which is therefore not searched again: a
        // match at 10 replaced by five letters continues at 15.
        nCurPos = match.position();
    }
    FindNext(kNoMore);
}

void txtextsrchreplace::ReplaceAll() {
    int count = 0;
    // This cursor only holds the edit block open around the loop, so that one undo takes back all
    // replacements.
    QTextCursor step(&sheet.Text());
    step.beginEditBlock();
    // Starts at the selection, so the match on show is included and the text before it is left
    // alone. Going on behind each replacement lets the loop end even when "a" becomes "aa".
    for (QTextCursor match = MatchFrom(sheet.Cursor().selectionStart());
         !match.isNull() && !sheet.IsReadOnly(); match = MatchFrom(match.position())) {
        TypeText(match, Replacement());
        ++count;
    }
    // The edit is closed before the message appears.
    step.endEditBlock();
    OfferReplacing(false);
    prompter.Tell({"Replace complete", QString("%1 replacements made").arg(count), Icon::Information});
}

void txtextsrchreplace::OfferReplacing(bool offered) {
    btnReplace->setEnabled(offered);
    btnReplaceAll->setEnabled(offered);
}

QString txtextsrchreplace::Replacement() const {
    return WithoutTrailingBlanks(txtReplace->text());
}

void DoSearch(TextSheet& sheet, Prompter& prompter) {
    OpenAlone<txtextsrch>(sheet, prompter);
}

void DoSearchReplace(TextSheet& sheet, Prompter& prompter) {
    OpenAlone<txtextsrchreplace>(sheet, prompter);
}

}  // namespace zq
