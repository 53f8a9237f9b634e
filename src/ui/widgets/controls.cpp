/*
 * Makes the controls that windows are built from and notes them while a window is under
 * construction. The notes are one list per thread, shared by windows built one inside the other,
 * each owning the part from its mark on. A button's click goes through RunCommand, which looks for
 * the window among the button's parents at that moment, so a button can be made before it has a
 * window.
 */
#include "ui/widgets/controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

#include "ui/widgets/command.h"
#include "ui/widgets/look.h"

namespace zq {
namespace {

constexpr auto kCommandProperty = "command";

class SelectingTextBox final : public QLineEdit {
protected:
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        enteredByMouse = event->reason() == Qt::MouseFocusReason;
    }

    // The press that brought the focus places the caret, so the selection has to come after it.
    void mousePressEvent(QMouseEvent* event) override {
        QLineEdit::mousePressEvent(event);
        // The flag lasts for one press, so a second click places the caret as usual.
        if (std::exchange(enteredByMouse, false)) {
            selectAll();
        }
    }

private:
    bool enteredByMouse = false;
};

}  // namespace

namespace {

struct Noting {
    int windows = 0;  ///< Being built, one inside the other.
    // A QPointer turns null when its control is deleted, so a control dropped before Arrange is
    // not reported as lost.
    std::vector<QPointer<QWidget>> made;
};

Noting& Notes() {
    thread_local Noting notes;
    return notes;
}

}  // namespace

void Made(QWidget* control) {
    if (Notes().windows > 0) {
        Notes().made.emplace_back(control);
    }
}

size_t StartNotingControls() {
    ++Notes().windows;
    return Notes().made.size();
}

// If an outer window with mark 0 has made two controls and an inner one with mark 2 three more,
// the inner call returns those three and cuts the list back to two. Ending the outer window first
// would drop the inner one's notes as well.
std::vector<QWidget*> NotedControls(size_t mark) {
    Noting& notes = Notes();
    std::vector<QWidget*> noted;
    for (size_t place = mark; place < notes.made.size(); ++place) {
        if (notes.made[place]) {
            noted.push_back(notes.made[place]);
        }
    }
    notes.made.resize(std::min(mark, notes.made.size()));
    --notes.windows;
    return noted;
}

QPushButton* MakeButton(const QString& name, const QString& caption, Handler onClick, const QString& icon) {
    auto* button = Named(name, new QPushButton(caption));
    // Qt makes the buttons of a dialog autoDefault, and Enter could then press one that was never
    // chosen as the default.
    button->setAutoDefault(false);
    if (!icon.isEmpty()) {
        button->setIcon(AppIcon(icon));
    }
    QObject::connect(button, &QPushButton::clicked, button, [button, onClick = std::move(onClick)] {
        // Worked out at each click, so a later NameCommand or a changed text counts. The first
        // name that is not empty wins: stored command, text, tip, object name. A button "&Save..."
        // is reported as "Save".
        QString caption = button->property(kCommandProperty).toString();
        for (const QString& other : {button->text(), button->toolTip(), button->objectName()}) {
            caption = caption.isEmpty() ? other : caption;
        }
        RunCommand(button, CommandName(caption), onClick);
    });
    return button;
}

void NameCommand(QPushButton* button, const QString& command) {
    button->setProperty(kCommandProperty, command);
}

QPushButton* MakeDefaultButton(const QString& name, const QString& caption, Handler onClick,
                               const QString& icon) {
    QPushButton* button = MakeButton(name, caption, std::move(onClick), icon);
    button->setDefault(true);
    return button;
}

QLabel* MakeLabel(const QString& text, const QString& name) {
    auto* label = Named(name, new QLabel(text));
    // Left to itself, Qt would show a text that looks like HTML as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* MakeNote(const QString& text, const QString& name) {
    QLabel* label = MakeLabel(text, name);
    label->setWordWrap(true);
    return label;
}

QLabel* MakeHeading(const QString& text, const QString& name) {
    QLabel* label = MakeLabel(text, name);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 1);
    label->setFont(font);
    Tint(label, QPalette::WindowText, kAccentColor);
    return label;
}

QLineEdit* MakeTextBox(const QString& name, int maxLength) {
    auto* box = Named(name, new SelectingTextBox);
    if (maxLength > 0) {
        box->setMaxLength(maxLength);
    }
    return box;
}

QLineEdit* MakeInfoBox(const QString& name, const QString& text) {
    auto* box = Named(name, new QLineEdit(text));
    box->setReadOnly(true);
    // A click still gives the focus, so the text can be selected and copied.
    box->setFocusPolicy(Qt::ClickFocus);
    box->setCursorPosition(0);
    Tint(box, QPalette::Base, QApplication::palette().color(QPalette::Window));
    // A text too long for the box shows its beginning.
    QObject::connect(box, &QLineEdit::textChanged, box, [box] { box->setCursorPosition(0); });
    return box;
}

QPlainTextEdit* MakeEditBox(const QString& name) {
    auto* box = Named(name, new QPlainTextEdit);
    box->setTabChangesFocus(true);
    return box;
}

QPlainTextEdit* MakeInfoEditBox(const QString& name, const QString& text) {
    QPlainTextEdit* box = MakeEditBox(name);
    box->setReadOnly(true);
    box->setPlainText(text);
    return box;
}

QCheckBox* MakeCheckBox(const QString& name, const QString& caption, bool checked) {
    auto* box = Named(name, new QCheckBox(caption));
    box->setChecked(checked);
    return box;
}

QComboBox* MakeComboBox(const QString& name, const QStringList& items) {
    auto* box = Named(name, new QComboBox);
    // The width follows the 16 characters set below and not the longest item, so a long entry does
    // not widen the window.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(16);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    box->setMaxVisibleItems(20);
    box->addItems(items);
    return box;
}

QSpinBox* MakeSpinner(const QString& name, int lowest, int highest) {
    auto* spinner = Named(name, new QSpinBox);
    // Qt moves the starting value 0 into the range: a spinner from 5 to 10 starts at 5.
    spinner->setRange(lowest, highest);
    return spinner;
}

}  // namespace zq
