/*
 * Turns text documents into the bytes of an RTF file. WriteRtf hands the header, the footer and
 * then the body to one Writer, which walks frames, tables, paragraphs and runs and appends their
 * words to a single buffer. On the way, each font, colour and list met gets a place in a shared
 * table, and the text refers to it by number. The tables stand before the text in the file but are
 * known only after it, so Finish puts them in front and has to come last.
 */
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>

#include "platform/richtext/list_numbers.h"
#include "platform/richtext/page_bands.h"
#include "platform/richtext/rtf.h"
#include "platform/richtext/rtf_properties.h"

namespace zq {
namespace rtf {
namespace {

// No delimiter follows the number, so the caller has to go on with a backslash, brace, space or
// line break; a digit placed right behind it would be read as part of the number.
QByteArray Word(const char* name, qsizetype number) {
    return '\\' + QByteArray(name) + QByteArray::number(number);
}

/// Nothing for a length of 0.
QByteArray LengthWord(const char* name, qreal pixels) {
    const int twips = PixelsToTwips(pixels);
    return twips != 0 ? Word(name, twips) : QByteArray();
}

// The result may be appended either way, as the empty string adds nothing.
const char* If(bool condition, const char* words) {
    return condition ? words : "";
}

// Numbers entries in order of first use. Entries are only ever appended, so a number already
// written into the text stays right when the table grows.
template <typename T>
qsizetype IndexIn(QList<T>& table, const T& entry) {
    if (!table.contains(entry)) {
        table.append(entry);
    }
    return table.indexOf(entry);
}

/// Text from HTML may give its size in pixels, or in steps from the default.
qreal PointSize(const QTextCharFormat& format, const QFont& base) {
    // Step 0 is the third entry, hence the 2 added below. With a base of 10 points, a step of 1
    // reads entry 3 and gives 12 points; steps outside -2 to 4 take the nearest end.
    constexpr std::array kSteps = {0.7, 0.8, 1.0, 1.2, 1.5, 2.0, 2.4};
    if (format.hasProperty(QTextFormat::FontSizeAdjustment)) {
        return base.pointSizeF() *
               kSteps[std::clamp(format.intProperty(QTextFormat::FontSizeAdjustment) + 2, 0, 6)];
    }
    if (format.fontPointSize() > 0) {
        return format.fontPointSize();
    }
    // At 96 pixels and 72 points to the inch, 16 pixels become 12 points. Without a size of any
    // kind the base font decides.
    const int pixels = format.intProperty(QTextFormat::FontPixelSize);
    return pixels > 0 ? pixels * 0.75 : base.pointSizeF();
}

QByteArray LineSpacingWords(const QTextBlockFormat& format) {
    switch (format.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            // The height is a percentage, and 240 stands for single spacing: 150 percent becomes
            // 360.
            return Word("sl", qRound(format.lineHeight() * 2.4)) + "\\slmult1";
        case QTextBlockFormat::FixedHeight:
            // The sign carries the meaning: a negative height is exact, while the positive one of
            // the next case is a minimum that taller text may exceed.
            return Word("sl", -PixelsToTwips(format.lineHeight())) + "\\slmult0";
        case QTextBlockFormat::MinimumHeight:
            return Word("sl", PixelsToTwips(format.lineHeight())) + "\\slmult0";
        default:
            return {};
    }
}

QByteArray TabWords(const QTextBlockFormat& format) {
    // Indexed by Qt's tab types, so the order has to stay left, right, centre, delimiter. Left is
    // what RTF assumes when no word is given, and the type has to come before the position it
    // applies to.
    constexpr std::array kTypes = {"", "\\tqr", "\\tqc", "\\tqdec"};
    QByteArray words;
    for (const QTextOption::Tab& tab : format.tabPositions()) {
        words += kTypes.at(tab.type) + Word("tx", PixelsToTwips(tab.position));
    }
    return words;
}

// A picture that still carries its RTF source goes out as that source, but only while its size
// equals the one stored with it. After a resize it is encoded anew from its bytes.
QByteArray Picture(const QTextImageFormat& format) {
    if (format.hasProperty(kSourcePictureProperty) &&
        format.property(kSourcePictureSizeProperty).toSizeF() == QSizeF(format.width(), format.height())) {
        return format.property(kSourcePictureProperty).toByteArray();
    }
    constexpr qsizetype kBytesPerLine = 64;
    const QByteArray bytes = PictureBytes(format);
    const QTextImageFormat own = PictureFormat(bytes);
    // Without a name there is nothing to declare a type from, and the run is written with no
    // picture in it.
    if (own.name().isEmpty()) {
        return {};
    }
    // A picture given only one of its lengths keeps its proportions.
    const qreal scale = format.width() > 0    ? format.width() / own.width()
                        : format.height() > 0 ? format.height() / own.height()
                                              : 1;
    QByteArray out = own.name().startsWith("data:image/png") ? "{\\pict\\pngblip" : "{\\pict\\jpegblip";
    out += Word("picw", qRound(own.width())) + Word("pich", qRound(own.height()));
    // For a picture of 400 by 200 with only a height of 100 set, the scale is 0.5 and the goals
    // come from 200 and 100. When both lengths are set, both are met, even if that stretches the
    // picture.
    out += LengthWord("picwgoal", own.width() * scale);
    out += LengthWord("pichgoal", format.height() > 0 ? format.height() : own.height() * scale);
    const QByteArray file = PictureBytes(own);
    // Each line holds 64 bytes as 128 hex digits, the last one perhaps fewer. The line break in
    // front also ends the control word before it, whose number would otherwise swallow the first
    // digits.
    for (qsizetype at = 0; at < file.size(); at += kBytesPerLine) {
        out += '\n' + file.mid(at, kBytesPerLine).toHex();
    }
    return out + '}';
}

// The instruction is plain text and is escaped here; the result has to be finished RTF, as it goes
// in unchanged.
QByteArray Field(const QString& instruction, const QByteArray& result) {
    return "{\\field{\\*\\fldinst " + Escaped(instruction) + "}{\\fldrslt " + result + "}}";
}

// Describes a list by the label of its first item. In each numbered style that item's number is a
// single character (1, I, i, A or a), which is why exactly one character after the prefix can be
// swapped for the level's placeholder.
QByteArray ListDefinition(const QTextListFormat& format, int level, qsizetype id) {
    static const std::map<QTextListFormat::Style, int> kNumberFormats = {
        {QTextListFormat::ListDecimal, 0},
        {QTextListFormat::ListUpperRoman, 1},
        {QTextListFormat::ListLowerRoman, 2},
        {QTextListFormat::ListUpperAlpha, 3},
        {QTextListFormat::ListLowerAlpha, 4}};
    constexpr int kBullet = 23;
    const auto byte = [](qsizetype value) { return "\\'" + QByteArray(1, static_cast<char>(value)).toHex(); };
    const auto numbered = kNumberFormats.find(format.style());
    const QString label = ItemLabel(format, 1);
    const qsizetype place = format.numberPrefix().size();

    QByteArray out = "{\\list" + Word("listtemplateid", id);
    // Paragraphs of a deeper list name their level, so the levels up to it have to exist. They
    // differ only in their placeholder.
    for (int each = 0; each < (level == 0 ? 1 : kListLevels); ++each) {
        out +=
            "{\\listlevel" + Word("levelnfc", numbered != kNumberFormats.end() ? numbered->second : kBullet);
        out += "\\leveljc0\\levelfollow0\\levelstartat1{\\leveltext" + byte(label.size());
        if (numbered != kNumberFormats.end()) {
            // For a label of "(1)" the length byte is 3, the placeholder 0 on the first level
            // takes the place of the 1, and levelnumbers holds 2, the placeholder's position
            // counted from 1.
            out += Escaped(label.left(place)) + byte(each) + Escaped(label.mid(place + 1)) +
                   ";}{\\levelnumbers" + byte(place + 1);
        } else {
            out += Escaped(label) + ";}{\\levelnumbers";
        }
        out += ";}}";
    }
    return out + Word("listid", id) + "}\n";
}

// An indent of 1 is level 0, and so is an indent of 0. The definition and the paragraphs both take
// the level from here, so that they agree.
int LevelOf(const QTextList& list) {
    return std::clamp(list.format().indent() - 1, 0, kListLevels - 1);
}

/// The edges of a table's columns in twips; columns without a width share what the others leave.
std::vector<int> ColumnEdges(const QTextTable& table, int textWidth) {
    // Yields one edge more than there are columns: the first is the table's left side, and edge n
    // is the right side of column n counted from 1.
    const QTextTableFormat format = table.format();
    const int left = PixelsToTwips(format.leftMargin());
    const qreal whole = format.width().value(TwipsToPixels(textWidth - left));
    QList<QTextLength> widths = format.columnWidthConstraints();
    // Columns beyond the given constraints are filled up with default lengths, which count as
    // variable.
    widths.resize(table.columns());
    qreal spare = whole;
    int open = 0;
    for (const QTextLength& width : widths) {
        open += width.type() == QTextLength::VariableLength ? 1 : 0;
        spare -= width.type() == QTextLength::VariableLength ? 0 : width.value(whole);
    }
    std::vector<int> edges = {left};
    for (const QTextLength& width : widths) {
        // The division cannot meet a zero, since a variable column has itself been counted in
        // open. With 600 pixels in total, one column fixed at 200 and two variable ones, each of
        // the two gets 200. If the fixed columns leave too little, kIndentStep is the least.
        const qreal pixels = width.type() == QTextLength::VariableLength ? std::max(spare / open, kIndentStep)
                                                                         : width.value(whole);
        edges.push_back(edges.back() + std::max(PixelsToTwips(pixels), kNarrowestCell));
    }
    return edges;
}

/// The paragraphs from an iterator on, those of any frames and tables among them included.
void CollectBlocks(QTextFrame::iterator item, QList<QTextBlock>& blocks) {
    for (; !item.atEnd(); ++item) {
        if (const QTextFrame* frame = item.currentFrame()) {
            // A nested table is flattened here: its paragraphs join those around it in document
            // order, and its rows and columns are not kept.
            CollectBlocks(frame->begin(), blocks);
        } else {
            blocks.append(item.currentBlock());
        }
    }
}

// Collects the text in out while the font, colour and list tables fill up beside it. Use one
// Writer per file, as the numbers in the text hold only for its own tables.
class Writer {
public:
    explicit Writer(const PageSetup& page) : page(page) {}

    // An empty text leaves no group behind at all.
    void WriteMarginal(const char* destination, const QTextDocument& text) {
        if (!text.isEmpty()) {
            out += "{\\" + QByteArray(destination);
            WriteText(text);
            out += "}\n";
        }
    }

    // The base font and the indent belong to each text and have to be set before its frames are
    // walked. Clearing startsPage keeps a break owed at the end of one text from reaching the
    // next.
    void WriteText(const QTextDocument& text) {
        baseFont = text.defaultFont();
        indentWidth = text.indentWidth();
        startsPage = false;
        WriteFrame(*text.rootFrame());
    }

    /// The file: the tables that the texts turned out to need, then the texts.
    [[nodiscard]] QByteArray Finish() const {
        QByteArray head =
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\\" + QByteArray(kOwnFileWord.data()) + "\n{\\fonttbl";
        // The position in the list is the number that the text uses after \f, so the order must
        // not change here.
        for (qsizetype index = 0; index < fonts.size(); ++index) {
            head += '{' + Word("f", index) + "\\fnil\\fcharset0 " + Escaped(fonts[index]) + ";}";
        }
        // The lone semicolon is entry 0, the automatic colour. The collected colours therefore
        // start at 1, which ColorWord allows for.
        head += "}\n{\\colortbl;";
        for (const QRgb color : colors) {
            head +=
                Word("red", qRed(color)) + Word("green", qGreen(color)) + Word("blue", qBlue(color)) + ';';
        }
        return head + "}\n" + ListTables() + PageWords() + out + "}\n";
    }

private:
    enum class Place { Text, Cell };

    [[nodiscard]] QByteArray ListTables() const {
        QByteArray definitions;
        QByteArray overrides;
        // Counts from 1 in the order of lists, just as ParagraphWords numbers them after \ls. The
        // list and its override share the number.
        for (qsizetype id = 1; const QTextList* list : lists) {
            definitions += ListDefinition(list->format(), LevelOf(*list), id);
            overrides +=
                "{\\listoverride" + Word("listid", id) + "\\listoverridecount0" + Word("ls", id) + '}';
            ++id;
        }
        return lists.isEmpty()
                   ? QByteArray()
                   : "{\\*\\listtable\n" + definitions + "}{\\*\\listoverridetable" + overrides + "}\n";
    }

    // Each length is given twice, for the document and for its one section. \sectd resets the
    // section, so the section's words have to follow it.
    [[nodiscard]] QByteArray PageWords() const {
        QByteArray ofDocument = QByteArray("\\widowctrl") + If(page.width > page.height, "\\landscape");
        QByteArray ofSection = If(page.width > page.height, "\\lndscpsxn");
        for (const PageWord& entry : kPageWords) {
            ofDocument += Word(entry.ofDocument, page.*entry.length);
            ofSection += Word(entry.ofSection, page.*entry.length);
        }
        return ofDocument + "\n\\sectd" + ofSection + '\n';
    }

    QByteArray ColorWord(const char* name, const QBrush& brush) {
        // A missing or fully transparent brush writes no word. Partial transparency is lost, since
        // rgb() drops the alpha.
        const bool none = brush.style() == Qt::NoBrush || brush.color().alpha() == 0;
        return none ? QByteArray() : Word(name, IndexIn(colors, brush.color().rgb()) + 1);
    }

    // Names only what is switched on, so it relies on \plain having cleared the rest. It also
    // enters the font and colours into the tables.
    QByteArray CharacterWords(const QTextCharFormat& format) {
        const QString family = format.fontFamilies().toStringList().value(0, baseFont.family());
        // Font sizes count in half points: 10.5 points become 21. Of several families only the
        // first is written.
        QByteArray words =
            Word("f", IndexIn(fonts, family)) + Word("fs", qRound(PointSize(format, baseFont) * 2));
        words += If(format.fontWeight() > QFont::Medium, "\\b");
        words += If(format.fontItalic(), "\\i");
        words += If(format.fontUnderline(), "\\ul");
        words += If(format.fontStrikeOut(), "\\strike");
        words += If(format.fontCapitalization() == QFont::AllUppercase, "\\caps");
        words += If(format.fontCapitalization() == QFont::SmallCaps, "\\scaps");
        words += If(format.verticalAlignment() == QTextCharFormat::AlignSuperScript, "\\super");
        words += If(format.verticalAlignment() == QTextCharFormat::AlignSubScript, "\\sub");
        words += ColorWord("cf", format.foreground());
        return words + ColorWord("chcbpat", format.background());
    }

    // Plain frames leave no trace of their own; their content is written in place. A first
    // paragraph that holds nothing but its separator and stands before a frame is left out, yet
    // its page break passes on through startsPage.
    void WriteFrame(const QTextFrame& frame) {
        for (auto item = frame.begin(); !item.atEnd(); ++item) {
            if (const auto* table = qobject_cast<const QTextTable*>(item.currentFrame())) {
                WriteTable(*table);
            } else if (item.currentFrame() != nullptr) {
                WriteFrame(*item.currentFrame());
            } else if (auto next = item; item == frame.begin() && item.currentBlock().length() == 1 &&
                                         (++next).currentFrame() != nullptr) {
                // Qt keeps a paragraph in front of a table that opens a text, and does not show it.
                startsPage =
                    item.currentBlock().blockFormat().pageBreakPolicy() != QTextFormat::PageBreak_Auto;
            } else {
                WriteParagraph(item.currentBlock(), Place::Text, "\\par\n");
            }
        }
    }

    void WriteParagraph(const QTextBlock& block, Place place, const char* end) {
        // The paragraph mark has a format of its own, and its background is dropped so that the
        // mark is not shaded.
        QTextCharFormat mark = block.charFormat();
        mark.clearBackground();
        const QByteArray markWords = CharacterWords(mark);
        out += "\\pard\\plain" + ParagraphWords(block, place);
        if (block.textList() != nullptr) {
            // Spells the label out for readers that do not know list tables; others skip this
            // group and number the item themselves.
            out += "{\\listtext" + markWords + ' ' + Escaped(ShownLabel(block)) + "\\tab}";
        }
        for (auto item = block.begin(); !item.atEnd(); ++item) {
            WriteFragment(item.fragment());
        }
        // The runs are enclosed in braces, so only these words format the mark. In an empty
        // paragraph they alone carry the font size, and with it the height of the line.
        out += markWords + end;
    }

    // Call this once per paragraph and in document order: it enters the list into its table, and
    // it both uses up and renews startsPage.
    QByteArray ParagraphWords(const QTextBlock& block, Place place) {
        QTextBlockFormat format = block.blockFormat();
        if (place == Place::Cell) {
            // No page starts within a table, and a word processor would cut the table in two there.
            format.clearProperty(QTextFormat::PageBreakPolicy);
        }
        const QTextList* list = block.textList();
        // The indents of the block and of its list add up: 1 and 2 make three steps of indentWidth
        // on top of the left margin.
        const int steps = format.indent() + (list != nullptr ? list->format().indent() : 0);
        QByteArray words = If(place == Place::Cell, "\\intbl");
        if (list != nullptr) {
            words += Word("ls", IndexIn(lists, list) + 1) + Word("ilvl", LevelOf(*list));
        }
        words += If(format.alignment().testFlag(Qt::AlignRight), "\\qr");
        words += If(format.alignment().testFlag(Qt::AlignHCenter), "\\qc");
        words += If(format.alignment().testFlag(Qt::AlignJustify), "\\qj");
        words += LengthWord("li", format.leftMargin() + steps * indentWidth) +
                 LengthWord("ri", format.rightMargin());
        // The first line of an item starts kLabelHang further left, which gives the label room
        // beside the text.
        words += LengthWord("fi", format.textIndent() - (list != nullptr ? TwipsToPixels(kLabelHang) : 0));
        words += LengthWord("sb", format.topMargin()) + LengthWord("sa", format.bottomMargin());
        words += If(format.boolProperty(kKeepWithNextProperty), "\\keepn");
        words += If(startsPage || format.pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysBefore),
                    "\\pagebb");
        // Must come after the owed break has been used above, or that break would be lost and this
        // paragraph's own would come too early.
        startsPage = format.pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysAfter);
        return words + LineSpacingWords(format) + TabWords(format) + ColorWord("cbpat", format.background());
    }

    void WriteFragment(const QTextFragment& fragment) {
        const QTextCharFormat format = fragment.charFormat();
        const QByteArray opening = '{' + CharacterWords(format) + ' ';
        QByteArray content;
        if (format.isImageFormat()) {
            // Qt joins equal neighbouring pictures into one fragment with one character each, so
            // the length tells how many to write.
            content = Picture(format.toImageFormat()).repeated(fragment.length());
        } else if (const PageField field = PageFieldOf(format); field != PageField::None) {
            QByteArrayList pieces;
            // Each mark stands for one field. "Page " followed by a mark splits into "Page " and
            // an empty piece, and joining them puts the field between the two. The 1 is shown
            // until a reader computes the number.
            for (const QString& piece : fragment.text().split(kPageFieldMark)) {
                pieces.append(Escaped(piece));
            }
            content =
                pieces.join(Field(field == PageField::PageNumber ? "PAGE" : "NUMPAGES", opening + "1}"));
        } else {
            content = Escaped(fragment.text());
        }
        const QByteArray run = opening + content + '}';
        QString target = format.anchorHref();
        // The target stands in quotes within the instruction, where a backslash has a meaning too.
        // Field then escapes the whole instruction once more for RTF itself.
        target.replace("\\", "\\\\").replace("\"", "%22");
        out += format.isAnchor() && !target.isEmpty() ? Field("HYPERLINK \"" + target + '"', run) : run;
    }

    void WriteTable(const QTextTable& table) {
        const QTextTableFormat format = table.format();
        const std::vector<int> edges = ColumnEdges(table, page.TextWidth());
        // A row has no word for a page break here, so the break is left to the first paragraph
        // written in the table.
        startsPage = startsPage || format.pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysBefore);
        for (int row = 0; row < table.rows(); ++row) {
            out += "\\trowd" + Word("trleft", edges.front()) + If(row < format.headerRowCount(), "\\trhdr");
            out += If(format.alignment().testFlag(Qt::AlignHCenter), "\\trqc");
            out += If(format.alignment().testFlag(Qt::AlignRight), "\\trqr");
            QList<QTextTableCell> cells;
            // RTF wants the full definition of a row before its content, so the cells are gathered
            // here and written afterwards.
            for (int column = 0; column < table.columns();) {
                const QTextTableCell cell = cells.emplace_back(table.cellAt(row, column));
                // A cell in column 1 that spans two of four columns moves on to 3, and edges[3] is
                // its right side. The lower bound makes the loop advance even when a cell reports
                // less; the upper one keeps the index within edges.
                column = std::clamp(cell.column() + cell.columnSpan(), column + 1, table.columns());
                // A cell over several rows is defined in each of them: as the start of the merge
                // in its first row, as a continuation below, where it is written without content.
                out += If(cell.rowSpan() > 1, cell.row() == row ? "\\clvmgf" : "\\clvmrg");
                out += CellWords(cell.format(), format) + Word("cellx", edges[column]) + '\n';
            }
            for (const QTextTableCell& cell : cells) {
                WriteCell(cell, cell.row() == row);
            }
            out += "\\row\n";
        }
        startsPage = format.pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysAfter);
    }

    /// What a cell does not say itself, it takes from its table.
    QByteArray CellWords(const QTextCharFormat& cell, const QTextTableFormat& table) {
        QByteArray words = If(cell.verticalAlignment() == QTextCharFormat::AlignMiddle, "\\clvertalc");
        words += If(cell.verticalAlignment() == QTextCharFormat::AlignBottom, "\\clvertalb");
        for (const CellSide& side : kCellSides) {
            // The width decides whose border it is: a cell with its own width also uses its own
            // brush. The style is looked up separately, so a cell may set it and keep the table's
            // width.
            const bool own = cell.hasProperty(side.width);
            const int width = PixelsToTwips(own ? cell.doubleProperty(side.width) : table.border());
            const int style =
                cell.hasProperty(side.style) ? cell.intProperty(side.style) : table.borderStyle();
            if (width > 0 && style != QTextFrameFormat::BorderStyle_None) {
                const auto* known = std::ranges::find_if(
                    kBorderStyles, [&](const auto& entry) { return entry.second == style; });
                // A style that kBorderStyles does not list becomes a plain single line.
                words += '\\' + QByteArray(side.borderWord) + '\\' +
                         (known != std::end(kBorderStyles) ? known->first : "brdrs");
                words += Word("brdrw", width) +
                         ColorWord("brdrcf", own ? cell.brushProperty(side.brush) : table.borderBrush());
            }
        }
        for (const CellSide& side : kCellSides) {
            constexpr int kInTwips = 3;
            const qreal padding =
                cell.hasProperty(side.padding) ? cell.doubleProperty(side.padding) : table.cellPadding();
            // The unit goes with each padding, as the number means twips only together with it. A
            // padding of 0 is written as well.
            words += Word(side.paddingWord, PixelsToTwips(padding)) + Word(side.paddingUnitWord, kInTwips);
        }
        return words + ColorWord("clcbpat", cell.hasProperty(QTextFormat::BackgroundBrush)
                                                ? cell.background()
                                                : table.background());
    }

    void WriteCell(const QTextTableCell& cell, bool withContent) {
        QList<QTextBlock> blocks;
        if (withContent) {
            CollectBlocks(cell.begin(), blocks);
        }
        for (const QTextBlock& block : blocks) {
            // \cell ends the last paragraph in place of \par; both would add an empty paragraph to
            // the cell.
            WriteParagraph(block, Place::Cell, block == blocks.constLast() ? "\\cell\n" : "\\par\n");
        }
        // Each \cellx of the row needs its \cell, so a cell without content still gets an empty
        // paragraph. Otherwise the cells after it would move one place to the left.
        out += If(blocks.isEmpty(), "\\pard\\plain\\intbl\\cell\n");
    }

    const PageSetup page;
    QByteArray out;
    // The default font comes first, so that \deff0 in the head refers to it.
    QList<QString> fonts = {DefaultFont().family()};
    QList<QRgb> colors;
    // Finish reads the formats through these pointers, so the documents have to outlive that call.
    // Lists are told apart by address: two that look alike still get a definition each.
    QList<const QTextList*> lists;
    QFont baseFont;
    qreal indentWidth = kIndentStep;
    bool startsPage = false;  ///< Owed to the next paragraph.
};

}  // namespace
}  // namespace rtf

// The header and footer groups have to stand before the body's text to apply from the first page
// on. The three documents are dereferenced unchecked and must exist.
QByteArray WriteRtf(const RichDocument& document) {
    rtf::Writer writer(document.page);
    writer.WriteMarginal("header", *document.header);
    writer.WriteMarginal("footer", *document.footer);
    writer.WriteText(*document.body);
    return writer.Finish();
}

// For a text on its own: the page setup is the default one, and there is no header or footer.
QByteArray WriteRtf(const QTextDocument& body) {
    rtf::Writer writer({});
    writer.WriteText(body);
    return writer.Finish();
}

}  // namespace zq
