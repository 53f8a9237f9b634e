/*
 * Turns page settings and sections into what the document builder takes: a page setup in twips, a
 * page-number footer, styles for contents lines, headings and stored texts. The section overload
 * of AddHeading works out the wording and whether the heading stands alone, then passes both to
 * the overload for ready-made headings, so the two kinds come out alike.
 */
#include "outputs/tariff_text.h"

#include "platform/os/error.h"
#include "tariff/section_items.h"

namespace zq {
namespace {

constexpr qreal kContentsIndent = 16;
constexpr qreal kSpaceAbovePart = 6;
constexpr int kDeepestIndent = 5;

}  // namespace

PageSetup PageSetupOf(const TariffPage& page) {
    const auto twips = [](double inches) { return qRound(inches * kTwipsPerInch); };
    return {.width = twips(page.nPageWidth),
            .height = twips(page.nPageHeight),
            .left = twips(page.nPageMarginLeft),
            .right = twips(page.nPageMarginRight),
            .top = twips(page.nPageMarginTop),
            .bottom = twips(page.nPageMarginBottom)};
}

void NumberPages(RichDocument& document) {
    DocumentBuilder(*document.footer).AddPageField(PageField::PageNumber, {.alignment = Qt::AlignHCenter});
}

QString HeadingOf(const SectionVersion& section, Numbering numbering) {
    return SectionLabel(section, numbering == Numbering::Company);
}

TextStyle ContentsStyle(const SectionVersion& section) {
    // "2.1." has two dots, so depth 1 and an indent of 16. "2." gives 0 and a number without dots
    // -1; both count as top level. From depth 5 on the indent stays at 80.
    const int depth = std::min(static_cast<int>(section.sect_num.count('.')) - 1, kDeepestIndent);
    return depth > 0 ? TextStyle{.indent = depth * kContentsIndent}
                     : TextStyle{.bold = true, .spaceBefore = kSpaceAbovePart};
}

void AddHeading(DocumentBuilder& builder, const SectionVersion& section, TextStyle style,
                Numbering numbering) {
    AddHeading(builder, HeadingOf(section, numbering), HeadingStandsAlone(section), style);
}

bool HeadingStandsAlone(const SectionVersion& section) {
    return !section.sect_title.trimmed().isEmpty();
}

void AddHeading(DocumentBuilder& builder, const QString& heading, bool standsAlone, TextStyle style) {
    // A heading without a line break must not be kept with the next paragraph, as the text
    // continues its own.
    style.keepWithNext = standsAlone;
    builder.TxLoadFmtStr(heading + (standsAlone ? "\n" : ""), style);
}

void AddText(DocumentBuilder& builder, const SectionVersion& section, const QByteArray& text) {
    try {
        builder.TxAddTxData(text);
    } catch (const Error& error) {
        throw error.Rephrased(
            QString("The text of section %1 cannot be read. %2").arg(section.sect_num, error.Text()));
    }
}

}  // namespace zq
