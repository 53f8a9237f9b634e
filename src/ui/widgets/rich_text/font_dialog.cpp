/*
 * Lets the user choose font, size, colours and styles for the sheet's text, with a live sample.
 * Each control writes its choice into `changes` and calls ShowChoice, which lays `changes` over
 * the sheet's format and draws the sample in the result. Apply merges `changes` alone into the
 * sheet, so properties left untouched keep their values even where the selection mixes them.
 */
#include "ui/widgets/rich_text/color_button.h"
#include "ui/widgets/rich_text/font_boxes.h"
#include "ui/widgets/rich_text/format_dialog.h"
#include "ui/widgets/rich_text/format_dialogs.h"
#include "ui/widgets/rich_text/text_commands.h"

namespace zq {
namespace {

constexpr int kSampleHeight = 72;

class FontDialog final : public FormatDialog {
public:
    FontDialog(TextSheet& sheet, AppMisc& app) : FormatDialog(sheet, app, "FONT", "Font") {
        ArrangeWithOk(
            Down({Across({Grow(Labelled({{"&Font:", FamilyBox()},
                                         {"&Size:", SizeBox()},
                                         {"&Color:", ColorBox("btnTextColor", ColorButton::Use::Ink,
                                                              QTextFormat::ForegroundBrush)},
                                         {"Bac&kground:", ColorBox("btnHighlight", ColorButton::Use::Fill,
                                                                   QTextFormat::BackgroundBrush)}})),
                          Boxed("Style", StyleBoxes())}),
                  Grow(sample)}));
        sample->setFocusPolicy(Qt::NoFocus);
        sample->setFixedHeight(kSampleHeight);
        sample->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Needs the style boxes, which StyleBoxes() has made by now, and draws the first sample.
        ShowChoice();
    }

private:
    void Apply() override { sheet.MergeCharFormat(changes); }

    QWidget* FamilyBox() {
        auto* box = new FontNameBox;
        // Set before the connection, so that opening the dialog records no change; SizeBox and
        // ColorBox keep the same order.
        box->setCurrentText(Choice().font().family());
        connect(box, &QComboBox::currentTextChanged, this, [this](const QString& name) {
            // A box emptied while typing keeps the last name instead of asking for a font without
            // one.
            if (!name.trimmed().isEmpty()) {
                changes.setFontFamilies({name.trimmed()});
                ShowChoice();
            }
        });
        return box;
    }

    QWidget* SizeBox() {
        auto* box = new FontSizeBox;
        box->SetPoints(Choice().fontPointSize());
        connect(box, &QComboBox::currentTextChanged, this, [this, box] {
            // Each keystroke counts. With 12 in the sheet, typing 14 gives 1 and then 14; emptying
            // the box gives 12 again, not the last typed size.
            changes.setFontPointSize(box->Points().value_or(sheet.CharFormat().fontPointSize()));
            ShowChoice();
        });
        return box;
    }

    QWidget* ColorBox(const char* name, ColorButton::Use use, QTextFormat::Property property) {
        auto* button = new ColorButton(name, use);
        button->SetBrush(Choice().brushProperty(property));
        connect(button, &ColorButton::Picked, this, [this, property](const QBrush& brush) {
            changes.merge(ColorFormat(property, brush));
            ShowChoice();
        });
        return button;
    }

    QLayout* StyleBoxes() {
        std::vector<Piece> pieces;
        for (const CharStyle& style : CharStyles()) {
            QCheckBox* box = styleBoxes.emplace_back(MakeCheckBox(QString("chk") + style.name, style.name));
            // clicked comes from the user only, so the setChecked calls in ShowChoice do not lead
            // back here. The lambda refers to an entry of CharStyles(), which must outlive the
            // dialog.
            connect(box, &QCheckBox::clicked, this, [this, &style](bool on) {
                changes.merge(style.Format(on));
                ShowChoice();
            });
            pieces.emplace_back(box);
        }
        return Down(pieces);
    }

    [[nodiscard]] QTextCharFormat Choice() const {
        QTextCharFormat format = sheet.CharFormat();
        format.merge(changes);
        return format;
    }

    void ShowChoice() {
        const QTextCharFormat format = Choice();
        for (size_t index = 0; index < styleBoxes.size(); ++index) {
            // The boxes were made in the order of CharStyles(), so one index serves both.
            styleBoxes[index]->setChecked(CharStyles()[index].IsOn(format));
        }
        RichDocument shown;
        QTextCursor(shown.body.get()).insertText("AaBbYyZz 0123", format);
        sample->Show(std::move(shown));
    }

    QTextCharFormat changes;
    std::vector<QCheckBox*> styleBoxes;
    TextSheet* const sample = new TextSheet(TextSheet::View::Pane, TextSheet::EditMode::Frozen);
};

}  // namespace

void DoFontDialog(TextSheet& sheet, AppMisc& app) {
    FontDialog(sheet, app).Run();
}

}  // namespace zq
