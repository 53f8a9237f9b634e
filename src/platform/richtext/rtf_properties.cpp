/*
 * Translates RTF control words into property sets for characters, paragraphs and table rows, and
 * turns those sets into Qt formats and a StoryRow. Character and paragraph words are mostly looked
 * up in tables that name the int member they set, while row words run through a chain of tests,
 * because the meaning of some depends on the words before them. The Apply methods collect; Format
 * and RowOf are const and build a result from what was collected, so asking again gives the same
 * outcome. A false from Apply lets the caller offer the word to the next handler.
 */
#include "platform/richtext/rtf_properties.h"

#include <unordered_map>

namespace zq::rtf {
namespace {

/// No indent or width is larger than the largest paper, 22 inches.
constexpr int kLongestLength = 22 * kTwipsPerInch;
// With slmult set, sl counts in 240ths of a line, so sl360 becomes 360 * 100 / 240 = 150 percent.
constexpr int kSingleSpacing = 240;

/// A word sets a member: to a fixed value unless switched off, else to its number, or to 1 without one.
template <typename Properties>
struct Setting {
    int Properties::*member;
    // Empty for a word that stores its own number, as in fs24.
    std::optional<int> fixed;
};

template <typename Properties>
using Settings = std::unordered_map<std::string_view, Setting<Properties>>;

template <typename Properties>
bool Set(Properties& properties, const Settings<Properties>& settings, const Node& word) {
    const auto found = settings.find(word.text);
    if (found == settings.end()) {
        return false;
    }
    const auto& [member, fixed] = found->second;
    // The test asks whether a fixed value exists, not whether it is nonzero, so ulnone can store
    // its 0. Without a fixed value, b stores 1 and b0 stores 0.
    properties.*member = fixed && word.On() ? *fixed : word.value.value_or(1);
    return true;
}

using C = CharacterProperties;
// Where words share a member, the last one read wins. Double, dotted and wavy underlines share one
// flag, so their differences end here. The keys are views of string literals, which outlive the
// table.
const Settings<C> kCharacterWords = {{"f", {&C::font}},
                                     {"fs", {&C::halfPoints}},
                                     {"cf", {&C::color}},
                                     {"highlight", {&C::highlight}},
                                     {"cb", {&C::shading}},
                                     {"chcbpat", {&C::shading}},
                                     {"b", {&C::bold}},
                                     {"i", {&C::italic}},
                                     {"ul", {&C::underline}},
                                     {"uld", {&C::underline}},
                                     {"uldb", {&C::underline}},
                                     {"ulw", {&C::underline}},
                                     {"ulth", {&C::underline}},
                                     {"uldash", {&C::underline}},
                                     {"uldashd", {&C::underline}},
                                     {"uldashdd", {&C::underline}},
                                     {"ulwave", {&C::underline}},
                                     {"ulnone", {&C::underline, 0}},
                                     {"strike", {&C::strike}},
                                     {"striked", {&C::strike}},
                                     {"caps", {&C::capitals}},
                                     {"scaps", {&C::smallCapitals}},
                                     {"super", {&C::raised, 1}},
                                     {"up", {&C::raised, 1}},
                                     {"sub", {&C::raised, -1}},
                                     {"dn", {&C::raised, -1}},
                                     {"nosupersub", {&C::raised, 0}},
                                     {"v", {&C::hidden}},
                                     {"deleted", {&C::deleted}},
                                     {"mvf", {&C::deleted}},
                                     {"revised", {&C::inserted}},
                                     {"mvt", {&C::inserted}}};

using P = ParagraphProperties;
// pard and tx are absent because Apply handles them itself. The tq words create no tab stop; they
// leave a type in nextTabType for the tx that follows.
const Settings<P> kParagraphWords = {{"ql", {&P::alignment, Qt::AlignLeft}},
                                     {"qr", {&P::alignment, Qt::AlignRight}},
                                     {"qc", {&P::alignment, Qt::AlignHCenter}},
                                     {"qj", {&P::alignment, Qt::AlignJustify}},
                                     {"li", {&P::left}},
                                     {"ri", {&P::right}},
                                     {"fi", {&P::first}},
                                     {"sb", {&P::before}},
                                     {"sa", {&P::after}},
                                     {"sl", {&P::lineSpacing}},
                                     {"slmult", {&P::spacingIsMultiple}},
                                     {"cbpat", {&P::shading}},
                                     {"pagebb", {&P::startsPage}},
                                     {"intbl", {&P::inTable}},
                                     {"ls", {&P::list}},
                                     {"ilvl", {&P::level}},
                                     {"tqr", {&P::nextTabType, QTextOption::RightTab}},
                                     {"tqc", {&P::nextTabType, QTextOption::CenterTab}},
                                     {"tqdec", {&P::nextTabType, QTextOption::DelimiterTab}}};

// 22 inches are 31680 twips, so 99999 becomes 31680 and -99999 becomes -31680. The sign survives,
// since indents and line spacing give it a meaning.
int Bounded(int twips) {
    return std::clamp(twips, -kLongestLength, kLongestLength);
}

qreal Length(int twips) {
    return TwipsToPixels(Bounded(twips));
}

// An invalid colour leaves the property as it was, whether unset or set by an earlier word.
void SetColor(QTextFormat& format, QTextFormat::Property property, const QColor& color) {
    if (color.isValid()) {
        format.setProperty(property, QBrush(color));
    }
}

// A condition of 0 leaves the property out altogether instead of storing a default, so a merge
// with this format does not override it elsewhere.
void SetIf(QTextFormat& format, int condition, QTextFormat::Property property, const QVariant& value) {
    if (condition != 0) {
        format.setProperty(property, value);
    }
}

}  // namespace

// The word plain resets every member, the hidden and tracked-change flags included, so text after
// it counts as shown until another word hides it.
bool CharacterProperties::Apply(const Node& word) {
    if (word.text == "plain") {
        *this = {};
        return true;
    }
    return Set(*this, kCharacterWords, word);
}

QTextCharFormat CharacterProperties::Format(const Definitions& definitions) const {
    QTextCharFormat format = EmptyFormat<QTextCharFormat>();
    format.setFontFamilies({definitions.FontAt(font).family});
    // RTF gives font sizes in half points: 24 becomes 12 points. The clamp allows 1 to 1638
    // points, so fs0 still yields a positive size.
    format.setFontPointSize(std::clamp(halfPoints, 2, 3276) / 2.0);
    SetIf(format, bold, QTextFormat::FontWeight, int{QFont::Bold});
    SetIf(format, italic, QTextFormat::FontItalic, true);
    SetIf(format, underline, QTextFormat::TextUnderlineStyle, int{QTextCharFormat::SingleUnderline});
    SetIf(format, strike, QTextFormat::FontStrikeOut, true);
    SetIf(format, smallCapitals, QTextFormat::FontCapitalization, int{QFont::SmallCaps});
    // Written after the small capitals to the same property, so full capitals win when both are
    // set.
    SetIf(format, capitals, QTextFormat::FontCapitalization, int{QFont::AllUppercase});
    SetIf(format, raised, QTextFormat::TextVerticalAlignment,
          int{raised > 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript});
    SetColor(format, QTextFormat::ForegroundBrush, definitions.ColorAt(color));
    // A highlight of 0 falls back to the shading just as the unset -1 does.
    SetColor(format, QTextFormat::BackgroundBrush, definitions.ColorAt(highlight > 0 ? highlight : shading));
    return format;
}

bool ParagraphProperties::Apply(const Node& word) {
    if (word.text == "pard") {
        *this = {};
    } else if (word.text == "tx") {
        // The exchange uses the type up, so it holds for one stop: tqr tx2880 tx4320 gives a right
        // tab at two inches and a left tab at three.
        const auto type = static_cast<QTextOption::TabType>(std::exchange(nextTabType, QTextOption::LeftTab));
        tabs.append(QTextOption::Tab(Length(word.Number()), type,
                                     type == QTextOption::DelimiterTab ? u'.' : QChar()));
    } else {
        return Set(*this, kParagraphWords, word);
    }
    return true;
}

QTextBlockFormat ParagraphProperties::Format(const Definitions& definitions) const {
    QTextBlockFormat format = EmptyFormat<QTextBlockFormat>();
    // Left alignment has the lowest value of those in the table, so it and 0 leave the property
    // unset.
    SetIf(format, alignment > Qt::AlignLeft, QTextFormat::BlockAlignment, alignment);
    // Qt would cut off what reaches into the page's margins.
    const int leftIndent = std::max(left, 0);
    SetIf(format, leftIndent, QTextFormat::BlockLeftMargin, Length(leftIndent));
    // Unless ownFile is set, the first line may hang out no further than the left indent: with
    // left 360 and first -720 it gets -360 and starts at the margin.
    SetIf(format, first, QTextFormat::TextIndent,
          Length(definitions.ownFile ? first : std::max(first, -leftIndent)));
    SetIf(format, right > 0, QTextFormat::BlockRightMargin, Length(right));
    SetIf(format, before > 0, QTextFormat::BlockTopMargin, Length(before));
    SetIf(format, after > 0, QTextFormat::BlockBottomMargin, Length(after));
    SetIf(format, startsPage, QTextFormat::PageBreakPolicy, int{QTextFormat::PageBreak_AlwaysBefore});
    SetColor(format, QTextFormat::BackgroundBrush, definitions.ColorAt(shading));
    // The sign and slmult select the kind of height: sl-240 is exactly 12 points, sl240 alone is
    // at least 12 points, and 0 sets nothing. Length keeps the minus sign, hence the negation.
    if (lineSpacing < 0) {
        format.setLineHeight(-Length(lineSpacing), QTextBlockFormat::FixedHeight);
    } else if (lineSpacing > 0 && spacingIsMultiple != 0) {
        format.setLineHeight(qRound(Bounded(lineSpacing) * 100.0 / kSingleSpacing),
                             QTextBlockFormat::ProportionalHeight);
    } else if (lineSpacing > 0) {
        format.setLineHeight(Length(lineSpacing), QTextBlockFormat::MinimumHeight);
    }
    if (!tabs.isEmpty()) {
        // The stops are in the order of the words, not of their positions. A copy is sorted
        // because this method is const; stops at the same position keep their order.
        QList<QTextOption::Tab> sorted = tabs;
        std::ranges::stable_sort(sorted, {}, &QTextOption::Tab::position);
        format.setTabPositions(sorted);
    }
    return format;
}

bool RowProperties::Apply(const Node& word, const Definitions& definitions) {
    const std::string_view name = word.text;
    // The prefixes let unrelated words through untouched. box and chbrdr are listed although no
    // branch sets anything for them: they must reach ApplyToSide, which then forgets the current
    // side, so that the brdr words after them do not land on a cell.
    const bool ours = name.starts_with("tr") || name.starts_with("cl") || name.starts_with("brdr") ||
                      name == "cellx" || name == "box" || name == "chbrdr";
    return ours && (ApplyToRow(word) || ApplyToCell(word, definitions) || ApplyToSide(word, definitions));
}

bool RowProperties::ApplyToRow(const Node& word) {
    if (word.Is("trowd")) {
        *this = {};
    } else if (word.Is("trleft")) {
        row.left = Bounded(word.Number());
    } else if (word.Is("trhdr")) {
        row.heading = true;
    } else if (word.Is("trqc") || word.Is("trqr")) {
        row.alignment = word.Is("trqc") ? Qt::AlignHCenter : Qt::AlignRight;
    } else if (word.Is("trgaph")) {
        // trgaph is half the gap between neighbouring cells, so its full length goes on both the
        // left and the right.
        paddings.setLeftPadding(Length(word.Number()));
        paddings.setRightPadding(Length(word.Number()));
    } else if (word.Is("cellx")) {
        // cellx closes the description of a cell: the cell words before it belong to it, and the
        // exchange starts the next one empty.
        cell.right = Bounded(word.Number());
        row.cells.push_back(std::exchange(cell, {}));
        side = nullptr;
    } else {
        return false;
    }
    return true;
}

bool RowProperties::ApplyToCell(const Node& word, const Definitions& definitions) {
    if (word.Is("clvmrg")) {
        cell.joinsAbove = true;
    } else if (word.Is("clmrg")) {
        cell.joinsLeft = true;
    } else if (word.Is("clcbpat")) {
        SetColor(cell.format, QTextFormat::BackgroundBrush, definitions.ColorAt(word.Number()));
    } else if (word.Is("clshdng") && word.Number() > 0) {
        // Shading is in hundredths of a percent: 2500 gives 255 - 63 = 192, a light grey, and
        // 10000 gives black. The cap comes before the multiplication, so a huge number cannot
        // overflow it.
        const int grey = 255 - std::min(word.Number(), 10000) * 255 / 10000;
        cell.format.setBackground(QColor(grey, grey, grey));
    } else if (word.Is("clvertalc") || word.Is("clvertalb")) {
        cell.format.setVerticalAlignment(word.Is("clvertalc") ? QTextCharFormat::AlignMiddle
                                                              : QTextCharFormat::AlignBottom);
    } else {
        return false;
    }
    return true;
}

bool RowProperties::ApplyToSide(const Node& word, const Definitions& definitions) {
    for (const CellSide& candidate : kCellSides) {
        if (word.Is(candidate.borderWord)) {
            side = &candidate;
            return true;
        }
        // A cell's own padding goes into its format, the row's into paddings, which RowOf puts
        // beneath each cell's format.
        if (word.Is(candidate.paddingWord) || word.Is(candidate.rowPaddingWord)) {
            (word.Is(candidate.paddingWord) ? cell.format : paddings)
                .setProperty(candidate.padding, Length(word.Number()));
            return true;
        }
    }
    // Any other word that gets this far ends the current border. After trbrdrt, for example, brdrs
    // finds no side and is ignored.
    if (side == nullptr || !word.text.starts_with("brdr")) {
        side = nullptr;
        return false;
    }
    if (word.Is("brdrw")) {
        cell.format.setProperty(side->width, TwipsToPixels(std::clamp(word.Number(), 0, 255)));
    } else if (word.Is("brdrcf")) {
        SetColor(cell.format, side->brush, definitions.ColorAt(word.Number()));
    } else {
        const auto* known =
            std::ranges::find_if(kBorderStyles, [&](const auto& entry) { return word.Is(entry.first); });
        // An unlisted brdr word counts as a solid line, so a border of an unknown style is still
        // drawn.
        const auto style =
            known != std::end(kBorderStyles) ? known->second : QTextFrameFormat::BorderStyle_Solid;
        const bool drawn = style != QTextFrameFormat::BorderStyle_None;
        cell.format.setProperty(side->style, int{style});
        // The style may come before or after its width and colour. These defaults fill in what is
        // still missing, and a later brdrw or brdrcf overwrites them.
        SetIf(cell.format, drawn && !cell.format.hasProperty(side->width), side->width, 0.5);
        SetIf(cell.format, drawn && !cell.format.hasProperty(side->brush), side->brush, QBrush(Qt::black));
    }
    return true;
}

StoryRow RowProperties::RowOf(std::vector<std::vector<StoryParagraph>> contents) const {
    // Works on a copy, since further rows may follow without a new trowd and reuse the definition.
    StoryRow filled = row;
    // The contents decide the number of cells: surplus definitions are dropped and missing ones
    // start out as defaults.
    filled.cells.resize(contents.size());
    int edge = filled.left;
    for (size_t index = 0; index < contents.size(); ++index) {
        StoryCell& each = filled.cells[index];
        // Edges must rise from left to right. With left at 0 and right edges of 1440 and 1000, the
        // second does not lie beyond the first and becomes 1440 + 1440 = 2880.
        edge = each.right =
            each.right > edge ? std::max(each.right, edge + kNarrowestCell) : edge + kTwipsPerInch;
        // The row's paddings go in first and the cell's own properties are merged over them, so
        // the cell wins wherever both are set.
        const QTextTableCellFormat own = std::exchange(each.format, paddings);
        each.format.merge(own);
        each.paragraphs = std::move(contents[index]);
    }
    return filled;
}

}  // namespace zq::rtf
