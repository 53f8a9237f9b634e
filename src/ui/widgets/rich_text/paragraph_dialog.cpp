/*
 * Lets the user edit indents, spacing, alignment and page break of paragraphs. The controls are
 * filled from a snapshot of the block format at the caret, and Apply compares them with that
 * snapshot to collect just the differences. These are merged into the format of each selected
 * paragraph.
 */
#include "ui/widgets/rich_text/format_dialog.h"
#include "ui/widgets/rich_text/format_dialogs.h"
#include "ui/widgets/rich_text/text_commands.h"

namespace zq {
namespace {

// In the order of the entries of cboAlignment, since Apply looks the value up by the index of the
// chosen entry.
constexpr std::array<Qt::Alignment, 4> kAlignments{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                                   Qt::AlignJustify};
// In the order of the entries of cboLineSpacing. IsProportional also relies on the proportional
// kind being first.
constexpr std::array kSpacings{QTextBlockFormat::ProportionalHeight, QTextBlockFormat::MinimumHeight,
                               QTextBlockFormat::FixedHeight};
constexpr qreal kPoint = TwipsToPixels(kTwipsPerInch / 72);

class ParagraphDialog final : public FormatDialog {
public:
    ParagraphDialog(TextSheet& sheet, AppMisc& app) : FormatDialog(sheet, app, "PARAGRAPH", "Paragraph") {
        cboAlignment->setCurrentIndex(IndexIn(kAlignments, AlignmentOf(before)));
        // Single spacing is not in the list, so IndexIn yields 0 and the box shows "Multiple",
        // with the 1 line that OfferLineHeight puts in.
        cboLineSpacing->setCurrentIndex(IndexIn(kSpacings, before.lineHeightType()));
        // Must come before the real height is set: it fixes unit and range, which would otherwise
        // clamp the height, and puts in a default value that would overwrite it.
        OfferLineHeight();
        if (before.lineHeightType() != QTextBlockFormat::SingleHeight) {
            spnLineHeight->setValue(before.lineHeight() / LineHeightUnit());
        }
        // Both signals are connected after the boxes are filled, because filling them would set
        // spacingChanged and make OK overwrite the line spacing of the whole selection.
        connect(cboLineSpacing, &QComboBox::currentIndexChanged, this, &ParagraphDialog::OfferLineHeight);
        connect(spnLineHeight, &QDoubleSpinBox::valueChanged, this, [this] { spacingChanged = true; });
        // In a table the box keeps its opening state, so Apply finds no difference and leaves the
        // page break policy alone.
        chkPageBreak->setEnabled(sheet.Cursor().currentTable() == nullptr);

        ArrangeWithOk(
            Down({Across({Boxed("Position", Labelled({{"Ali&gnment:", cboAlignment},
                                                      {"&Left indent:", spnLeft},
                                                      {"&Right indent:", spnRight},
                                                      {"&First line:", WithTip("Below 0 for a hanging indent",
                                                                               spnFirstLine)}})),
                          Boxed("Spacing", Labelled({{"&Before:", spnBefore},
                                                     {"&After:", spnAfter},
                                                     {"Line &spacing:", cboLineSpacing},
                                                     {"A&t:", spnLineHeight}}))}),
                  chkPageBreak}));
    }

private:
    [[nodiscard]] bool IsProportional() const { return cboLineSpacing->currentIndex() == 0; }
    // Qt takes proportional heights in percent and the other two kinds in pixels: 1.5 lines are
    // stored as 150, 12 points as 12 * kPoint.
    [[nodiscard]] qreal LineHeightUnit() const { return IsProportional() ? 100 : kPoint; }

    // A number of lines means nothing as a number of points, so a new kind of spacing starts from
    // its own default, 1 line or 12 points.
    void OfferLineHeight() {
        spnLineHeight->setSuffix(IsProportional() ? " lines" : " pt");
        spnLineHeight->setRange(IsProportional() ? 0.5 : 4, IsProportional() ? 10 : 720);
        spnLineHeight->setSingleStep(IsProportional() ? 0.5 : 1);
        spnLineHeight->setValue(IsProportional() ? 1 : 12);
    }

    void Apply() override {
        // Holds just the properties the user changed; merge leaves a paragraph's other properties
        // as they are.
        QTextBlockFormat changes;
        for (const auto& [box, property] : {std::pair{spnLeft, QTextFormat::BlockLeftMargin},
                                            {spnRight, QTextFormat::BlockRightMargin},
                                            {spnFirstLine, QTextFormat::TextIndent},
                                            {spnBefore, QTextFormat::BlockTopMargin},
                                            {spnAfter, QTextFormat::BlockBottomMargin}}) {
            if (box->IsChanged()) {
                changes.setProperty(property, box->Length());
            }
        }
        if (const Qt::Alignment alignment = kAlignments.at(cboAlignment->currentIndex());
            alignment != AlignmentOf(before)) {
            changes.setAlignment(alignment);
        }
        if (spacingChanged) {
            // Height and kind are written together, since the kind decides whether Qt reads the
            // number as percent or pixels.
            changes.setLineHeight(spnLineHeight->value() * LineHeightUnit(),
                                  kSpacings.at(cboLineSpacing->currentIndex()));
        }
        // The box can differ from its opening state in one way only, so the new policy is the
        // opposite of the old: a paragraph that started a page goes back to automatic breaks.
        if (chkPageBreak->isChecked() != startedPage) {
            changes.setPageBreakPolicy(startedPage ? QTextFormat::PageBreak_Auto
                                                   : QTextFormat::PageBreak_AlwaysBefore);
        }
        ChangeParagraphs(sheet.Cursor(), [&](QTextBlockFormat& format) { format.merge(changes); });
    }

    // Members are initialized in the order of their declaration, so this and startedPage must stay
    // ahead of the controls that take their opening values from them.
    const QTextBlockFormat before = sheet.Cursor().blockFormat();
    const bool startedPage = before.pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysBefore);
    bool spacingChanged = false;

    QComboBox* const cboAlignment = MakeComboBox("cboAlignment", {"Left", "Centered", "Right", "Justified"});
    LengthBox* const spnLeft = new LengthBox("spnLeft", Unit::Inches, before.leftMargin());
    LengthBox* const spnRight = new LengthBox("spnRight", Unit::Inches, before.rightMargin());
    LengthBox* const spnFirstLine = new LengthBox("spnFirstLine", Unit::Inches, before.textIndent(), true);
    LengthBox* const spnBefore = new LengthBox("spnBefore", Unit::Points, before.topMargin());
    LengthBox* const spnAfter = new LengthBox("spnAfter", Unit::Points, before.bottomMargin());
    QComboBox* const cboLineSpacing = MakeComboBox("cboLineSpacing", {"Multiple", "At least", "Exactly"});
    QDoubleSpinBox* const spnLineHeight = Named("spnLineHeight", new QDoubleSpinBox);
    QCheckBox* const chkPageBreak = MakeCheckBox("chkPageBreak", "Start on a new &page", startedPage);
};

}  // namespace

void DoParagraphDialog(TextSheet& sheet, AppMisc& app) {
    ParagraphDialog(sheet, app).Run();
}

}  // namespace zq
