/*
 * Small forms that ask for a value or two and act on a tariff's sections. They share one pattern:
 * the button or key leads to a method that calls a tariff function, and Accept closes the form
 * only if that call succeeds, so a refused entry stays on screen for another try. The jump form
 * differs in that it moves the selection in the caller's tree and changes no data.
 */
#include "ui/contents/section_popups.h"

#include <QPainter>

#include "tariff/baseline_dates.h"
#include "tariff/sections.h"
#include "ui/widgets/command.h"
#include "ui/widgets/section_tree.h"

namespace zq {

SECTNAME::SECTNAME(Workspace& workspace, SectionKey parent)
    : form_entry(workspace, parent.tariff, kName, "Naming Section"), parent(parent) {
    lAtPointer = true;
    Arrange(Labelled(
                {{"Enter Section &Title/Name:", txtSectName}, {"A&lternate Section Number:", txtSectAltNum}}),
            {MakeDefaultButton("btnSave", "&Save", [this] { Save(); }), MakeCloseButton("&Cancel")},
            {520, 0});
}

void SECTNAME::Save() {
    // An empty result means that no section was added, and the form stays open. The row is stored
    // before Accept, so it is in place when the form closes.
    if (const auto section =
            AppendSection(desktop, parent, txtSectName->text().trimmed(), txtSectAltNum->text().trimmed())) {
        added = *section;
        Accept();
    }
}

POPNEWSECTNUM::POPNEWSECTNUM(Workspace& workspace, SectionKey section, const QString& number)
    : form_entry(workspace, section.tariff, kName, "Renumbering Section"), section(section) {
    lAtPointer = true;
    // The old number is filled in and selected: typing replaces it, while a small correction can
    // start from it.
    txtNewNumber->setText(number);
    txtNewNumber->selectAll();
    Arrange(Labelled({{"Renumber", MakeInfoBox("txtOldNumber", number)}, {"&to", txtNewNumber}}),
            {MakeDefaultButton("btnApply", "&Apply", [this] { Apply(); }), MakeCloseButton("&Cancel")},
            {340, 0});
}

void POPNEWSECTNUM::Apply() {
    // Trimmed before the test, so an entry made only of spaces counts as blank.
    const QString number = txtNewNumber->text().trimmed();
    if (number.isEmpty()) {
        prompter.Tell({"Invalid Section Number",
                       "   A blank section number is not allowed. Please enter\na valid section number",
                       Icon::Information});
        return;
    }
    if (SectionRenumber(desktop, section, number)) {
        Accept();
    }
}

// The tree is the caller's and is held by reference, so it must outlive this form.
POPJUMP2SECTION::POPJUMP2SECTION(Workspace& workspace, TariffKey tariff, ocxtree& tree)
    : form_entry(workspace, tariff, kName, "Jump to Section"), tree(tree) {
    lAtPointer = true;
    setWindowFlag(Qt::FramelessWindowHint);
    HideBanner();
    Arrange(Labelled({{"Section Number:", WithTip("Enter jumps, Esc closes", txtNumber)}}), {}, {280, 0});
    // The form has no buttons, so Enter is wired by hand and goes through RunCommand, as Tab does.
    connect(txtNumber, &QLineEdit::returnPressed, this,
            [this] { RunCommand(this, "Jump to Section", [this] { Jump(); }); });
}

// Without a frame of the system's, it would melt into the window behind it.
void POPJUMP2SECTION::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Highlight));
    // With a pen one pixel wide, drawRect covers one pixel more than the rectangle's width and
    // height. In a form 280 wide the right edge thus falls on the last column, 279, and not
    // outside the form.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Tab works like Enter once something has been typed. Returning true tells Qt that the key is
// dealt with, so the focus stays in the field, also for Shift+Tab and for Tab in an empty field.
bool POPJUMP2SECTION::focusNextPrevChild(bool next) {
    if (next && !txtNumber->text().trimmed().isEmpty()) {
        RunCommand(this, "Jump to Section", [this] { Jump(); });
    }
    return true;
}

void POPJUMP2SECTION::Jump() {
    if (tree.GoToSectionBySectNum(txtNumber->text())) {
        Accept();
    } else {
        prompter.Tell({"Section Not Found", "   The entered section number was not found.", Icon::Stop});
    }
}

POPBUMPSECTNUM::POPBUMPSECTNUM(Workspace& workspace, TariffKey tariff, std::vector<int> siblings)
    : form_entry(workspace, tariff, kName, "Section Number 'Bump'"), siblings(std::move(siblings)) {
    lAtPointer = true;
    spnAmount->setValue(1);
    // Selected so that typing replaces the suggested 1.
    spnAmount->selectAll();
    Arrange(
        Down(
            {Labelled({{"&Increase Section Numbers by: ", Narrow(8, spnAmount)}}),
             MakeNote(
                 "This increases the selected section number, and other sections (at the same level), by the amount entered."),
             Gap()}),
        {MakeDefaultButton("btnApply", "&Apply", [this] { Apply(); }), MakeCloseButton("&Cancel")}, {380, 0});
}

void POPBUMPSECTNUM::Apply() {
    // The ids were gathered before the form opened, so a section added since then is not among
    // them.
    if (BumpSectionNumbers(desktop, tariff, siblings, spnAmount->value())) {
        Accept();
    }
}

POPSETNONBASEEFFDATE::POPSETNONBASEEFFDATE(Workspace& workspace, TariffKey tariff)
    : form_entry(workspace, tariff, kName, "Setting Effective Date for all sections") {
    lAtPointer = true;
    Arrange(
        Down({Labelled({{"&Effective Date:", WithTip("(mm/dd/yyyy) format", txtEffDate)}}),
              WithTip("Uncheck this to only set currently 'empty' (non-entered) effective dates", chkForce),
              Gap()}),
        {MakeDefaultButton("btnApply", "&Apply", [this] { Apply(); }), MakeCloseButton("&Cancel")}, {380, 0});
}

void POPSETNONBASEEFFDATE::Apply() {
    // Checked, the date goes to all sections; unchecked, only to those that have none yet, and
    // dates already entered stay.
    const auto which = chkForce->isChecked() ? WhichSections::All : WhichSections::Undated;
    if (SetEffectiveDates(desktop, tariff, txtEffDate->Date(), which)) {
        Accept();
    }
}

}  // namespace zq
