/*
 * Shows a formatting dialog modally and, once it is accepted on an editable sheet, lets the
 * derived class write its changes inside one undo step.
 */
#include "ui/widgets/rich_text/format_dialog.h"

#include "ui/widgets/rich_text/text_commands.h"

namespace zq {

FormatDialog::FormatDialog(TextSheet& sheet, AppMisc& app, const QString& name, const QString& caption)
    : baseform(app, name, caption), sheet(sheet) {}

void FormatDialog::ArrangeWithOk(Piece body) {
    Arrange(body, {MakeDefaultButton("btnOK", "OK", [this] { Accept(); }),
                   MakeCloseButton("Ca&ncel", "btnCancel")});
}

void FormatDialog::Run() {
    if (ShowModal() && !sheet.IsReadOnly()) {
        const UndoStep step(sheet.Cursor());
        Apply();
    }
    sheet.setFocus();
}

FormatDialog::LengthBox::LengthBox(const QString& name, Unit unit, qreal length, bool mayBeNegative)
    : unitLength(TwipsToPixels(unit == Unit::Inches ? kTwipsPerInch : kTwipsPerInch / 72)) {
    const bool inches = unit == Unit::Inches;
    setObjectName(name);
    setSuffix(inches ? " in" : " pt");
    setSingleStep(inches ? 0.1 : 1);
    setMaximum(inches ? 22 : 720);
    setMinimum(mayBeNegative ? -maximum() : 0);
    setValue(length / unitLength);
    // Read back from the box, which rounds to its decimals and clamps to its range; compared with
    // the raw length, an untouched box could pass for a changed one.
    firstValue = value();
}

}  // namespace zq
