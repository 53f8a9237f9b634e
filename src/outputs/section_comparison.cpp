/*
 * Compares two versions of a section and lays out their differences in a table. One of two
 * functions fetches the plain texts and words a description; DifferenceReport then has the texts
 * compared and writes a row for each line, with its number in the base text, its words and its
 * number in the new text. Changes are marked by character format alone, and NextChange finds them
 * again in the finished document by their colour. The colours used for writing and the test used
 * for finding must therefore be changed together.
 */
#include "outputs/section_comparison.h"

#include <QTextBlock>
#include <QTextTable>

#include "outputs/tariff_text.h"
#include "platform/richtext/text_comparison.h"
#include "tariff/filing_records.h"
#include "tariff/in_force.h"
#include "tariff/lookups.h"

namespace zq {
namespace {

// In pixels, like the text width from which two of these columns are taken.
constexpr qreal kNumberWidth = 44;
constexpr qreal kCellPadding = 2;
constexpr QColor kSilver(0xC0, 0xC0, 0xC0);

// Works for any record type that offers kTable and recno, so proposed and effective versions share
// it.
template <class Version>
QString PlainTextOf(Container& database, const Version& version) {
    return database.Get(Version::kTable, "sect_plain", AtRow(version.recno)).ToText();
}

QString Description(const QString& subject, const QString& filingTitle, const SectionVersion& version) {
    return QString("%1\nRevision: %2\nSection: %3 %4")
        .arg(subject, filingTitle.trimmed(), version.sect_num.trimmed(), version.sect_title.trimmed());
}

// Each kind of change needs a colour other than black, since NextChange takes black text for
// unchanged.
TextStyle StyleOf(Change change) {
    switch (change) {
        case Change::Added:
            return {.bold = true, .underline = true, .color = Qt::green};
        case Change::Changed:
            return {.bold = true, .underline = true, .color = Qt::red};
        case Change::Replaced:
            return {.bold = true, .strikeOut = true, .color = Qt::red};
        case Change::Removed:
            return {.bold = true, .strikeOut = true, .color = Qt::blue};
        case Change::None:
            break;
    }
    return {};
}

QTextCursor OpenCell(QTextTableCell cell, const QColor& shade, Qt::Alignment alignment) {
    QTextTableCellFormat format = CellFormat(1, Qt::gray);
    format.setTopPadding(kCellPadding);
    format.setBottomPadding(kCellPadding);
    format.setBackground(shade);
    cell.setFormat(format);
    QTextBlockFormat paragraph;
    paragraph.setAlignment(alignment);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setBlockFormat(paragraph);
    return cursor;
}

void WriteLabel(const QTextTableCell& cell, const QString& text, const QColor& shade) {
    OpenCell(cell, shade, Qt::AlignHCenter).insertText(text, TextStyle().Characters());
}

void WriteLine(QTextTable& table, int row, const ComparedLine& line) {
    // A line number of 0 or less leaves its cell blank.
    const auto number = [](int value) { return value > 0 ? QString::number(value) : QString(); };
    // Only the number cells are shaded: silver beside an unchanged line, white beside one that
    // differs.
    const QColor shade = line.differs ? QColor(Qt::white) : kSilver;
    WriteLabel(table.cellAt(row, 0), number(line.baseNumber), shade);
    QTextCursor cursor = OpenCell(table.cellAt(row, 1), Qt::white, Qt::AlignLeft);
    for (const auto& [change, words] : line.runs) {
        // The runs are joined by a blank, with none before the first. "rate" unchanged, "6"
        // changed and "5" replaced give "rate 6 5", where the blank before "5" is red, so
        // NextChange selects "6 5" in one step.
        if (!cursor.atBlockStart()) {
            // A coloured blank makes one change of the new words and those they replace.
            const QColor blank = change == Change::Replaced ? StyleOf(change).color : Qt::black;
            cursor.insertText(" ", TextStyle{.color = blank}.Characters());
        }
        cursor.insertText(words, StyleOf(change).Characters());
    }
    WriteLabel(table.cellAt(row, 2), number(line.newNumber), shade);
}

}  // namespace

std::vector<OtherProposal> OtherProposals(Container& database, const ProposedRow& version) {
    const Where others = Of(version.Section()).And("recno <> ?", version.recno);
    std::vector<OtherProposal> proposals;
    for (const auto& other : database.Select<ProposedRow>(others.OrderBy("revision_id, option_letter"))) {
        // A proposal whose filing cannot be found is left out, as it would have no title to show.
        if (const auto filing = FindFiling(database, other.Filing())) {
            proposals.push_back({other, filing->revision_title});
        }
    }
    return proposals;
}

SectionComparison ComparisonWithOther(Container& database, const ProposedRow& version,
                                      const OtherProposal& other) {
    // The given version is the base here and the other one the new text; ComparisonWithEffective
    // puts the given version on the new side.
    return {PlainTextOf(database, version), PlainTextOf(database, other.version),
            Description("Comparison to other section revision", other.revision_title, other.version)};
}

SectionComparison ComparisonWithEffective(Desktop& desktop, const ProposedRow& version) {
    Container& database = desktop.Database();
    const auto effective = SectGetEffRec(database, version.Section(), desktop.clock.Today());
    // With no version in force, the base is an empty text and the proposal is compared with
    // nothing.
    return {effective ? PlainTextOf(database, *effective) : QString(), PlainTextOf(database, version),
            Description("Comparison to effective section", GetRevisionTitle(database, version.Filing()),
                        version)};
}

RichDocument DifferenceReport(const SectionComparison& comparison) {
    RichDocument report;
    DocumentBuilder(*report.header).TxLoadFmtStr(comparison.description, {.size = 8});
    NumberPages(report);
    const std::vector<ComparedLine> lines = CompareTexts(comparison.textBase, comparison.textNew);
    // With no compared lines the report ends here, without a table that would hold only its
    // headings.
    if (lines.empty()) {
        return report;
    }
    const qreal width = TwipsToPixels(report.page.TextWidth());
    // The middle column takes what the two number columns leave: of a width of 600, 600 - 88 =
    // 512.
    QTextTableFormat format = TableFormat({kNumberWidth, width - 2 * kNumberWidth, kNumberWidth});
    // Qt repeats header rows at the top of each page that the table runs on to.
    format.setHeaderRowCount(1);
    DocumentBuilder builder(*report.body);
    // One row more than there are lines, for the headings in row 0; the lines follow from row 1.
    QTextTable& table = builder.AddTable(static_cast<int>(lines.size()) + 1, format);
    for (int column = 0; const char* heading : {"#", "Original -  <------------> New Text", "#"}) {
        WriteLabel(table.cellAt(0, column++), heading, kSilver);
    }
    for (int row = 1; const ComparedLine& line : lines) {
        WriteLine(table, row++, line);
    }
    return report;
}

QTextCursor NextChange(QTextCursor cursor) {
    // Starting from the end of the current selection lets repeated calls step from change to
    // change. Without a selection, this is the cursor's own position.
    const int from = cursor.selectionEnd();
    cursor.setPosition(from);
    for (QTextBlock block = cursor.block(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment piece = it.fragment();
            const int end = piece.position() + piece.length();
            // A piece that ends at or before the start is done with: after 10 to 14 was selected,
            // the next call starts at 14 and skips it. A start inside a coloured piece selects
            // that piece from its beginning.
            if (end > from && piece.charFormat().foreground().color() != Qt::black) {
                if (!cursor.hasSelection()) {
                    cursor.setPosition(piece.position());
                }
                // Keeping the anchor extends the selection over coloured pieces that follow
                // directly, so they count as one change.
                cursor.setPosition(end, QTextCursor::KeepAnchor);
            } else if (cursor.hasSelection()) {
                break;
            }
        }
        // A change ends with its block at the latest, so changes in two table cells take two
        // calls.
        if (cursor.hasSelection()) {
            return cursor;
        }
    }
    // With no change left, the cursor stands at the end without a selection, by which a caller can
    // tell.
    cursor.movePosition(QTextCursor::End);
    return cursor;
}

}  // namespace zq
