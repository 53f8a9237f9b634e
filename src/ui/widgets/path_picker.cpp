#include "ui/widgets/path_picker.h"

namespace zq {

QBoxLayout* WithPicker(QLineEdit* box, const QString& tip, Handler pick, const QString& buttonName) {
    if (box->isReadOnly()) {
        // Of a path that is too long for its box, the end says the most.
        QObject::connect(box, &QLineEdit::textChanged, box, [box] { box->end(false); });
    }
    return Across({Grow(box), WithTip(tip, Narrow(3, MakeButton(buttonName, "...", std::move(pick))))});
}

}  // namespace zq
