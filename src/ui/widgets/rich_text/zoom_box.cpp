/*
 * Builds an editable list of zoom factors and ties it to a sheet: picking an entry or ending an
 * edit sets the zoom and writes back the one the sheet then has.
 */
#include "ui/widgets/rich_text/zoom_box.h"

#include "ui/widgets/controls.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {

QComboBox* MakeZoomBox(TextSheet& sheet) {
    QComboBox* box = MakeComboBox("cboZoom", {"50%", "75%", "100%", "150%", "200%", "300%"});
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // The default completer of an editable box would fill in a typed 1 as 100% and get in the way
    // of 125.
    box->setCompleter(nullptr);
    box->setCurrentIndex(box->findText("100%"));
    box->setFocusPolicy(Qt::ClickFocus);

    const auto apply = [box, &sheet] {
        const int typed = box->currentText().remove('%').toInt();
        sheet.SetZoom(typed >= TextSheet::kSmallestZoom && typed <= TextSheet::kLargestZoom ? typed : 100);
        box->setEditText(QString::number(sheet.Zoom()) + '%');
        if (box->hasFocus()) {
            sheet.setFocus();
        }
    };
    QObject::connect(box, &QComboBox::activated, &sheet, apply);
    QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, &sheet, apply);
    return WithTip("Zoom Factor", Narrow(9, box));
}

}  // namespace zq
