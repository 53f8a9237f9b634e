#include "ui/widgets/path_picker.h"

namespace zq {

QBoxLayout* WithPicker(QLineEdit* box, const QString& tip, Handler pick, const QString& buttonName) {
    if (box->isReadOnly()) {
        // Of a path that is too long for its box, the end says the most.
        QObject::connect(box, &QLineEdit::textChanged, box, [box] { box->end(false); });
    }
    QPushButton* button = MakeButton(buttonName, "...", [] {});
    // Once a path is chosen, Enter goes on with the dialog instead of opening the picker again.
    QObject::connect(button, &QPushButton::clicked, box, [box, pick = std::move(pick)] {
        pick();
        box->setFocus();
    });
    return Across({Grow(box), WithTip(tip, Narrow(3, button))});
}

}  // namespace zq
