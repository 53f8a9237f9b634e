#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <functional>
#include <vector>

// Makers of the plain controls. Each takes the control's name first; a layout then gives it its owner.

namespace zq {

using Handler = std::function<void()>;

/// Notes a control that a window under construction must place in its layout.
void Made(QWidget* control);
/// From now on notes the controls made; gives the mark that ends it.
[[nodiscard]] size_t StartNotingControls();
/// The controls made since the mark that still exist. Their noting ends.
[[nodiscard]] std::vector<QWidget*> NotedControls(size_t mark);

template <class Control>
[[nodiscard]] Control* Named(const QString& name, Control* control) {
    control->setObjectName(name);
    if constexpr (std::is_base_of_v<QWidget, Control>) {
        Made(control);
    }
    return control;
}

template <class Control>
[[nodiscard]] Control* WithTip(const QString& tip, Control* control) {
    control->setToolTip(tip);
    return control;
}

[[nodiscard]] QPushButton* MakeButton(const QString& name, const QString& caption, Handler onClick,
                                      const QString& icon = {});
/// The same for the one button of a dialog that Enter presses.
[[nodiscard]] QPushButton* MakeDefaultButton(const QString& name, const QString& caption, Handler onClick,
                                             const QString& icon = {});
/// Gives a button's command the name that the user knows it by, where the caption alone does not say it, as
/// "Create" in a dialog that the menu opened as "Create Filing Review Package". A fault is told under it.
void NameCommand(QPushButton* button, const QString& command);

/// One line of plain text.
[[nodiscard]] QLabel* MakeLabel(const QString& text, const QString& name = {});
/// Plain text that wraps.
[[nodiscard]] QLabel* MakeNote(const QString& text, const QString& name = {});
[[nodiscard]] QLabel* MakeHeading(const QString& text, const QString& name = {});

/// Selects its whole text however it gets the focus. A `maxLength` of 0 sets no limit.
[[nodiscard]] QLineEdit* MakeTextBox(const QString& name, int maxLength = 0);
/// Read-only, and outside the tab order.
[[nodiscard]] QLineEdit* MakeInfoBox(const QString& name, const QString& text = {});
/// Several lines of plain text; Tab leaves it.
[[nodiscard]] QPlainTextEdit* MakeEditBox(const QString& name);
[[nodiscard]] QPlainTextEdit* MakeInfoEditBox(const QString& name, const QString& text = {});

[[nodiscard]] QCheckBox* MakeCheckBox(const QString& name, const QString& caption, bool checked = false);
/// A drop-down list without typing.
[[nodiscard]] QComboBox* MakeComboBox(const QString& name, const QStringList& items = {});
[[nodiscard]] QSpinBox* MakeSpinner(const QString& name, int lowest, int highest);

/// Gives a box room for just so many characters.
template <class Control>
[[nodiscard]] Control* Narrow(int characters, Control* control) {
    control->setFixedWidth(control->fontMetrics().horizontalAdvance('0') * (characters + 2));
    return control;
}

}  // namespace zq
