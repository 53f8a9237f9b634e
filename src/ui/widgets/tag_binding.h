#pragma once

#include <QCheckBox>
#include <QLineEdit>

#include "ui/widgets/date_box.h"
#include "ui/widgets/option_group.h"

// Each of these shows in a control the tag that bears its name, and from then on writes every change back
// into the tag string. The string must live as long as the control can be changed.

namespace zq {

void BindToTag(OptionGroup* group, QString& tags);
void BindToTag(QCheckBox* box, QString& tags);
void BindToTag(QLineEdit* box, QString& tags);
void BindToTag(DateBox* box, QString& tags);

}  // namespace zq
