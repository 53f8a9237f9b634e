#pragma once

#include <QDoubleSpinBox>

#include "ui/widgets/base_form.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {

/// The base of the font, paragraph and table dialogs. Each shows the formatting at the caret and applies to
/// the selection only what the user changed, so that text which differs in anything else goes on differing.
class FormatDialog : public baseform {
public:
    /// Shows the dialog and, after OK, changes the text in one undo step.
    void Run();

protected:
    FormatDialog(TextSheet& sheet, AppMisc& app, const QString& name, const QString& caption);

    void ArrangeWithOk(Piece body);
    virtual void Apply() = 0;

    /// The entry of a list of choices that stands for a value; the first when none does.
    template <class Values, class Value>
    [[nodiscard]] static int IndexIn(const Values& values, Value value) {
        const auto found = std::ranges::find(values, value);
        return found == values.end() ? 0 : static_cast<int>(found - values.begin());
    }

    enum class Unit { Inches, Points };
    /// A box that shows a length of the document in such a unit.
    class LengthBox : public QDoubleSpinBox {
    public:
        LengthBox(const QString& name, Unit unit, qreal length, bool mayBeNegative = false);

        [[nodiscard]] qreal Length() const { return value() * unitLength; }
        [[nodiscard]] bool IsChanged() const { return value() != firstValue; }

    private:
        qreal unitLength;
        double firstValue;
    };

    TextSheet& sheet;
};

}  // namespace zq
