/*
 * Builds a toolbar that formats the sheet's text and mirrors the format at its caret. Each control
 * has two halves: a handler that changes the sheet, and a follower that reads the sheet and sets
 * the control. Follow runs the followers after each CaretChanged and each toggle. The handlers
 * listen to signals that the user's actions send and the followers' setters do not, so following
 * the caret does not change the text.
 */
#include "ui/widgets/rich_text/format_bar.h"

#include <QLineEdit>

#include "ui/widgets/look.h"
#include "ui/widgets/rich_text/color_button.h"
#include "ui/widgets/rich_text/font_boxes.h"
#include "ui/widgets/rich_text/text_commands.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {

FormatBar::FormatBar(TextSheet& sheet, QWidget* parent) : QToolBar(parent), sheet(sheet) {
    setObjectName("oTxBtn");
    setIconSize({16, 16});
    AddFontBoxes();
    addSeparator();
    AddStyles();
    AddColors();
    addSeparator();
    AddAlignments();
    addSeparator();
    AddLists();
    connect(&sheet, &TextSheet::CaretChanged, this, &FormatBar::Follow);
    // The followers are complete only now, and this sets the first state without waiting for a
    // CaretChanged.
    Follow();
}

void FormatBar::Follow() {
    // A read-only sheet disables the whole bar, yet its controls still follow the caret.
    setEnabled(!sheet.IsReadOnly());
    for (const auto& follow : followers) {
        follow();
    }
}

void FormatBar::AddFontBoxes() {
    auto* family = new FontNameBox;
    auto* size = new FontSizeBox;
    const auto add = [this](QComboBox* box, const QString& tip,
                            const std::function<void(QTextCharFormat&)>& read) {
        // The format starts empty and `read` fills in one property at most, so the merge leaves
        // the rest of the text's format alone. A blank name or an unusable size merges nothing.
        const auto apply = [this, read] {
            QTextCharFormat format;
            read(format);
            sheet.MergeCharFormat(format);
            sheet.setFocus();
        };
        box->setToolTip(tip);
        box->setFocusPolicy(Qt::ClickFocus);
        addWidget(box);
        connect(box, &QComboBox::activated, this, apply);
        // A typed entry that the list lacks sends no activated, as the box does not insert it, so
        // Enter is handled here.
        connect(box->lineEdit(), &QLineEdit::returnPressed, this, apply);
    };
    add(family, "Font", [family](QTextCharFormat& format) {
        if (const QString name = family->currentText().trimmed(); !name.isEmpty()) {
            format.setFontFamilies({name});
        }
    });
    add(size, "Font Size", [size](QTextCharFormat& format) {
        if (const auto points = size->Points()) {
            format.setFontPointSize(*points);
        }
    });
    followers.emplace_back([this, family, size] {
        const QTextCharFormat format = sheet.CharFormat();
        family->setCurrentText(format.font().family());
        size->SetPoints(format.fontPointSize());
    });
}

void FormatBar::AddStyles() {
    for (const CharStyle& style : CharStyles()) {
        // The lambdas refer to entries of CharStyles(), which must outlive the bar.
        AddToggle(
            QString("btn") + style.name, QString(style.name).toLower(), style.name,
            [this, &style] { return style.IsOn(sheet.CharFormat()); },
            [this, &style](bool on) { sheet.MergeCharFormat(style.Format(on)); });
    }
}

void FormatBar::AddColors() {
    const auto add = [this](const char* name, const QString& tip, ColorButton::Use use,
                            QTextFormat::Property property) {
        auto* button = new ColorButton(name, use);
        button->setToolTip(tip);
        // Keeps the focus, and so the typing, in the sheet.
        button->setFocusPolicy(Qt::NoFocus);
        addWidget(button);
        connect(button, &ColorButton::Picked, this, [this, property](const QBrush& brush) {
            sheet.MergeCharFormat(ColorFormat(property, brush));
        });
        followers.emplace_back(
            [this, button, property] { button->SetBrush(sheet.CharFormat().brushProperty(property)); });
    };
    add("btnTextColor", "Text Color", ColorButton::Use::Ink, QTextFormat::ForegroundBrush);
    add("btnHighlight", "Background Color", ColorButton::Use::Fill, QTextFormat::BackgroundBrush);
}

void FormatBar::AddAlignments() {
    const auto add = [this](const char* name, const char* icon, const QString& tip, Qt::Alignment alignment) {
        AddToggle(
            name, icon, tip,
            [this, alignment] { return AlignmentOf(sheet.Cursor().blockFormat()) == alignment; },
            [this, alignment](bool on) {
                ChangeParagraphs(sheet.Cursor(), [&](QTextBlockFormat& format) {
                    // Switching an alignment off falls back to left, so there is no state without
                    // one.
                    format.setAlignment(on ? alignment : Qt::AlignLeft);
                });
            });
    };
    add("btnAlignLeft", "align_left", "Align Left", Qt::AlignLeft);
    add("btnAlignCenter", "align_center", "Center", Qt::AlignHCenter);
    add("btnAlignRight", "align_right", "Align Right", Qt::AlignRight);
    add("btnJustify", "align_justify", "Justify", Qt::AlignJustify);
}

void FormatBar::AddLists() {
    const auto add = [this](const char* name, const char* icon, const QString& tip, ListKind kind) {
        // ListKindAt gives a single kind, so after Follow at most one of the two list buttons is
        // checked.
        AddToggle(
            name, icon, tip, [this, kind] { return ListKindAt(sheet.Cursor()) == kind; },
            [this, kind](bool on) { SetListKind(sheet.Cursor(), on ? kind : ListKind::None); });
    };
    add("btnBullets", "list_bullets", "Bulleted List", ListKind::Bullets);
    add("btnNumbers", "list_numbers", "Numbered List", ListKind::Numbers);
}

void FormatBar::AddToggle(const QString& name, const QString& icon, const QString& tip,
                          const std::function<bool()>& isOn, const std::function<void(bool)>& set) {
    QAction* action = addAction(AppIcon(icon), tip);
    action->setCheckable(true);
    // The name goes to the tool button, since the action is a separate object.
    widgetForAction(action)->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, set](bool on) {
        set(on);
        // The click has already flipped the action. Pressing Align Left in a left-aligned
        // paragraph unchecks it, sets left again, and this checks it once more; pressing Center
        // unchecks Align Left.
        Follow();
    });
    followers.emplace_back([action, isOn] { action->setChecked(isOn()); });
}

}  // namespace zq
