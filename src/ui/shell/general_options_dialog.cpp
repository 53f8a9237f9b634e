/*
 * Edits the page size, margins and default contacts of a tariff, with a live sketch of the sheet.
 * The length boxes write straight into the dialog's own copy of the page, and the sketch reads
 * that same copy, so a change needs only a repaint. Nothing reaches the database until SaveValues;
 * closing the dialog by other means drops the copy.
 */
#include "ui/shell/general_options_dialog.h"

#include <QPainter>

#include "ui/widgets/look.h"

namespace zq {
namespace {

/// Draws the sheet with its margins.
class PageSketch final : public QWidget {
public:
    // The widget is large enough for the largest sheet on either side: 22 inches at 10 pixels
    // each, plus 2 for the outline, makes 222 pixels.
    explicit PageSketch(const TariffPage& page) : page(page) {
        const int side = kLargestSide * kPixelsPerInch + 2;
        setMinimumSize(side, side);
    }

private:
    static constexpr int kPixelsPerInch = 10;
    static constexpr int kLargestSide = 22;

    void paintEvent(QPaintEvent*) override {
        // A sheet of 8.5 by 11 inches becomes 85 by 110 pixels.
        QRectF sheet(0, 0, page.nPageWidth * kPixelsPerInch, page.nPageHeight * kPixelsPerInch);
        sheet.moveCenter(rect().center());
        const QMarginsF margins(page.nPageMarginLeft, page.nPageMarginTop, page.nPageMarginRight,
                                page.nPageMarginBottom);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        painter.setBrush(Qt::white);
        painter.drawRect(sheet);
        // Subtracting margins from a rectangle shrinks it on each side. With margins of 1 inch all
        // round, the 85 by 110 sheet keeps a filled area of 65 by 90.
        painter.fillRect(sheet - margins * kPixelsPerInch, kBannerColor);
    }

    const TariffPage& page;
};

}  // namespace

GENOPTIONS::GENOPTIONS(Workspace& workspace, TariffKey tariff)
    : form_entry(workspace, tariff, kName, "General Options"),
      page(ReadTariffPage(desktop.Database(), tariff)),
      sketch(new PageSketch(page)),
      contacts(ReadDefaultContacts(desktop.Database(), tariff)) {
    QPushButton* btnSave = MakeDefaultButton("btnSave", "&Save", [this] { SaveValues(); });
    btnSave->setEnabled(tariff.tariff_id > 0);
    Arrange(Pages("PF1", {{"Page Size/Margins", PageSetup()},
                          {"Default Contact Info",
                           Down({Labelled(contacts.Lines()), MakeNote(ContactBoxes::kPurpose), Gap()})}}),
            {btnSave, MakeCloseButton("&Cancel")}, {500, 0});
}

Piece GENOPTIONS::PageSetup() {
    auto* margins = Labelled({
        {"&Top:", LengthBox("spnTop", page.nPageMarginTop, {0.25, 5}, {0, 5})},
        {"&Bottom:", LengthBox("spnBott", page.nPageMarginBottom, {0.25, 5}, {0, 5})},
        {"&Left:", LengthBox("spnLeft", page.nPageMarginLeft, {0.25, 2}, {0, 5})},
        {"&Right:", LengthBox("spnRight", page.nPageMarginRight, {0.25, 2}, {0, 2})},
    });
    auto* size = Labelled({
        {"&Height:", LengthBox("spnHeight", page.nPageHeight, {11, 22}, {11, 22})},
        {"&Width:", LengthBox("spnWidth", page.nPageWidth, {8.5, 22}, {8, 22})},
    });
    return Down(
        {MakeHeading("Page Setup Options"),
         Grow(Across({Down({Boxed(" Margins:", margins), Boxed(" Size:", size), Gap()}), Grow(sketch)}))});
}

// The box keeps a reference to `inches` in its handler, so the argument must live as long as the
// dialog, as the fields of `page` do. `typed` limits what can be entered and `kept` what remains
// on leaving: a width of 8.2 is accepted while typing and becomes 8.5.
QDoubleSpinBox* GENOPTIONS::LengthBox(const QString& name, double& inches, Range kept, Range typed) {
    auto* box = WithTip("Inches", Named(name, new QDoubleSpinBox));
    // The C locale fixes the decimal sign as a point, whatever the system's settings.
    box->setLocale(QLocale::c());
    box->setSingleStep(0.1);
    box->setAlignment(Qt::AlignRight);
    // A stored value outside the range stays as it is until the user visits its box.
    box->setRange(std::min(typed.lowest, inches), std::max(typed.highest, inches));
    // Set before the handlers are connected, so that filling the box does not write back to the
    // page.
    box->setValue(inches);
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, &inches](double value) {
        inches = value;
        sketch->update();
    });
    // Setting the clamped value fires valueChanged again, which carries it into the page and the
    // sketch. A stored top margin of 6 widens the range to 0 to 6, then drops to 5 here.
    connect(box, &QDoubleSpinBox::editingFinished, this,
            [box, kept] { box->setValue(std::clamp(box->value(), kept.lowest, kept.highest)); });
    return Narrow(8, box);
}

void GENOPTIONS::SaveValues() {
    // The access key presses the button without leaving the box that is being typed in.
    if (QWidget* box = focusWidget()) {
        // Losing the focus ends the editing, so the clamp above has run before the page is saved.
        box->clearFocus();
    }
    // A lost lock file has been told of, in the one message that says what to do.
    if (SaveGeneralOptions(desktop, tariff, page, contacts.Contacts())) {
        Accept();
    } else if (!desktop.Database().IsLockFileLost()) {
        prompter.Tell({"Options Not Saved",
                       "  The options could not be saved. Data may be in use\n"
                       "by someone else. Please try again later.",
                       Icon::Stop});
    }
}

}  // namespace zq
