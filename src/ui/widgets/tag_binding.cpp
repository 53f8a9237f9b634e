/*
 * Looks up and stores each control's value under its object name; the overloads differ only in how
 * they turn the value into text and back. Each loads before it connects, so loading does not write
 * to the string.
 */
#include "ui/widgets/tag_binding.h"

#include "framework/date_text.h"
#include "framework/tags.h"

namespace zq {
namespace {

QString TagLoadData(const QWidget* control, const QString& tags) {
    return TagGet(control->objectName(), tags);
}

// The text is taken from the control when its signal comes, not from the signal's arguments, so
// one connection serves signals of different kinds.
template <class Control, class Signal, class Text>
void TagStoreData(Control* control, Signal changed, QString& tags, Text text) {
    QObject::connect(control, changed, control,
                     [control, text, &tags] { tags = TagAdd(control->objectName(), text(), tags); });
}

}  // namespace

void BindToTag(OptionGroup* group, QString& tags) {
    group->SetValue(TagLoadData(group, tags).toInt());
    TagStoreData(group, &OptionGroup::Changed, tags, [group] { return QString::number(group->Value()); });
}

void BindToTag(QCheckBox* box, QString& tags) {
    box->setChecked(TagLoadData(box, tags).toInt() != 0);
    TagStoreData(box, &QCheckBox::toggled, tags, [box] { return box->isChecked() ? "1" : "0"; });
}

void BindToTag(QLineEdit* box, QString& tags) {
    box->setText(TagLoadData(box, tags));
    TagStoreData(box, &QLineEdit::textChanged, tags, [box] { return box->text().trimmed(); });
}

void BindToTag(DateBox* box, QString& tags) {
    box->SetDate(ParseDate(TagLoadData(box, tags)));
    TagStoreData(box, &QLineEdit::textChanged, tags, [box] { return DateTextOrBlanks(box->Date()); });
}

}  // namespace zq
