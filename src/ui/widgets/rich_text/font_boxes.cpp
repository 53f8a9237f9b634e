/*
 * Fills two editable combo boxes, one with font names and one with sizes, whose typed text is not
 * added to their lists.
 */
#include "ui/widgets/rich_text/font_boxes.h"

#include <QFontDatabase>

#include <cmath>

namespace zq {

FontNameBox::FontNameBox() {
    setObjectName("cboFont");
    setEditable(true);
    setInsertPolicy(NoInsert);
    setSizeAdjustPolicy(AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    // Every desktop has these three, or a substitute of the same measurements.
    QStringList families = QStringList{"Arial", "Courier New", "Times New Roman"} + QFontDatabase::families();
    families.removeDuplicates();
    addItems(families);
}

FontSizeBox::FontSizeBox() {
    setObjectName("cboFontSize");
    setEditable(true);
    setInsertPolicy(NoInsert);
    setMinimumContentsLength(4);
    for (const int points : QFontDatabase::standardSizes()) {
        addItem(QString::number(points));
    }
}

std::optional<qreal> FontSizeBox::Points() const {
    // Doubling before rounding gives half points: 10.3 becomes 20.6, then 21, then 10.5. Text that
    // is no number counts as 0 and fails the range check below.
    const qreal points = std::round(currentText().toDouble() * 2) / 2;
    return points >= 1 && points <= 400 ? std::optional(points) : std::nullopt;
}

}  // namespace zq
