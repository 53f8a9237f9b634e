/*
 * Builds a row or column of radio buttons and turns the toggles of their group into one signal for
 * each new choice.
 */
#include "ui/widgets/option_group.h"

#include <QRadioButton>

#include "ui/widgets/controls.h"
#include "ui/widgets/layouts.h"

namespace zq {

OptionGroup::OptionGroup(const QString& name, const QStringList& captions, Qt::Orientation orientation) {
    setObjectName(name);
    Made(this);
    setLayout(orientation == Qt::Vertical ? Down({}) : Across({}));
    layout()->setContentsMargins({});
    for (int number = 1; number <= captions.size(); ++number) {
        auto* option = Named(QString("Option%1").arg(number), new QRadioButton(captions[number - 1]));
        options.addButton(option, number);
        layout()->addWidget(option);
    }
    // Chosen before the connection below, so building the group sends no Changed.
    SetValue(1);
    connect(&options, &QButtonGroup::idToggled, this, [this](int number, bool chosen) {
        if (chosen) {
            Q_EMIT Changed(number);
        }
    });
}

void OptionGroup::SetValue(int number) {
    if (QAbstractButton* option = Option(number)) {
        option->setChecked(true);
    } else if (QAbstractButton* chosen = options.checkedButton()) {
        // A number without a button, such as 0, clears the choice. An exclusive group would keep
        // its button checked, and the handler ignores buttons turning off, so Changed(0) is sent
        // here.
        options.setExclusive(false);
        chosen->setChecked(false);
        options.setExclusive(true);
        Q_EMIT Changed(0);
    }
}

}  // namespace zq
