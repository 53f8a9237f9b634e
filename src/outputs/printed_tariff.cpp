/*
 * Builds a tariff as one rich document: title pages, then a table of contents if wanted, then the
 * numbered sections. The contents table goes in unfilled, because the page numbers are known only
 * once the sections stand behind it. While the sections are written, their entries, styles and
 * starting positions are collected in three lists that must stay in step, one element of each for
 * every section. FillContents then puts in the entries, counts the pages and adds the numbers.
 */
#include "outputs/printed_tariff.h"

#include <QTextTable>

#include "framework/date_text.h"
#include "outputs/template_table.h"
#include "platform/richtext/formats.h"
#include "platform/richtext/paginator.h"
#include "tariff/in_force.h"
#include "tariff/lookups.h"
#include "tariff/section_numbers.h"
#include "tariff/statuses.h"
#include "tariff/system_items.h"
#include "tariff/tariff_options.h"

namespace zq {
namespace {

using Section = WithText<ApprovedRow>;

constexpr int kProgressStep = 10;
constexpr qreal kSpaceBelowData = 4;

bool HasTitlePageNumber(const SectionVersion& section) {
    return section.sect_num.contains(kTitlePageNumber, Qt::CaseInsensitive);
}

/// The first table behind a position with a column for the entries and one for their pages.
QTextTable* ContentsTable(const QTextDocument& text, int from = 0) {
    // Only tables directly in the root frame are looked at; one nested in a cell of another table
    // is not found.
    for (QTextFrame* frame : text.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (table != nullptr && table->firstPosition() >= from && table->columns() >= 2) {
            return table;
        }
    }
    return nullptr;
}

/// The template was made for some other page: its first column takes up the difference.
void FitToPage(QTextTable& table, const PageSetup& page) {
    // With 600 pixels of text width, a left margin of 10 and a second column of 90, the first
    // column gets 500. The other widths are subtracted as pixels, so they have to be fixed
    // lengths. When no room is left, the table keeps its widths.
    QTextTableFormat format = table.format();
    QList<QTextLength> widths = format.columnWidthConstraints();
    qreal room = TwipsToPixels(page.TextWidth()) - format.leftMargin();
    for (const QTextLength& width : widths.mid(1)) {
        room -= width.rawValue();
    }
    if (room > 0) {
        widths[0] = QTextLength(QTextLength::FixedLength, room);
        format.setColumnWidthConstraints(widths);
        table.setFormat(format);
    }
}

/// Adds a style to what the template gives the cells of a row. Only the entry itself is indented.
void SetOff(QTextTable& table, int row, const TextStyle& style) {
    // The margins are added to those already there, so a second call for the same row would add
    // them again. They go to the first paragraph of each cell, while bold covers the whole cell.
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        QTextCursor cursor = cell.firstCursorPosition();
        QTextBlockFormat paragraph = cursor.blockFormat();
        paragraph.setTopMargin(paragraph.topMargin() + style.spaceBefore);
        paragraph.setLeftMargin(paragraph.leftMargin() + (column == 0 ? style.indent : 0));
        cursor.setBlockFormat(paragraph);
        if (style.bold) {
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            cursor.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(bold);
            // A cell that is still empty has no characters to make bold. The format of its
            // paragraph carries the weight on to the page number inserted later.
            cursor.mergeBlockCharFormat(bold);
        }
    }
}

// The positions were taken before the contents were filled, and `shift` is how far the text has
// grown since: a start at 500 is looked up at 620 after a growth of 120. One shift serves them all
// because the contents table stands before every section.
std::vector<int> PagesOf(const RichDocument& document, const std::vector<int>& positions, int shift) {
    const Paginator paginator(document);
    std::vector<int> pages;
    for (const int position : positions) {
        // A text that opens with a table begins on that table's page, wherever the paragraph before it is.
        const int start = position + shift;
        const bool opensWithTable = document.body->frameAt(start + 1) != document.body->rootFrame();
        pages.push_back(paginator.PageOf(opensWithTable ? start + 1 : start));
    }
    return pages;
}

class TariffPrinter {
public:
    TariffPrinter(Desktop& desktop, TariffKey tariff, const PrintOptions& options)
        : desktop(desktop), tariff(tariff), options(options) {
        document.page = PageSetupOf(ReadTariffPage(desktop.Database(), tariff));
        desktop.Database().ForEach<FilingRow>(
            Of(tariff), [&](const FilingRow& filing) { dockets[filing.revision_id] = filing.ZEMB_docket; });
    }

    // Callable only on a temporary, since it moves the finished document out of the object.
    RichDocument Print(QDate day) && {
        auto sections = BuildTariffDataWithText(desktop, tariff, day, SectionOrder::Number, TitlePage::With);
        if (options.onlySections) {
            progress.Show("Finding selected sections...");
        }
        // A partial print drops the sections not chosen, but a title page passes whatever its id.
        std::erase_if(sections, [&](const Section& section) {
            return options.onlySections && !options.onlySections->contains(section.sect_id) &&
                   !HasTitlePageNumber(section);
        });
        NumberPages(document);
        // The search begins at the place of the contents, as a title page may hold a table of two
        // columns itself.
        if (const auto contents = WriteBody(sections)) {
            progress.Show("Generating Table of Contents");
            FillContents(*ContentsTable(*document.body, *contents));
        }
        return std::move(document);
    }

private:
    /// Gives the place of the contents, which are still empty.
    std::optional<int> WriteBody(std::vector<Section>& sections) {
        DocumentBuilder builder(*document.body);
        // Moves the title pages to the front and gives the rest. Being stable, it keeps both
        // groups in the order in which they came.
        const auto numbered = std::ranges::stable_partition(sections, HasTitlePageNumber);
        for (const Section& titlePage : std::span(sections.begin(), numbered.begin())) {
            AddText(builder, titlePage, titlePage.sect_text);
            builder.NewPage();
        }
        const auto contents = options.lGenToc && !numbered.empty() ? AddContents(builder) : std::nullopt;
        for (const Section& section : numbered) {
            AddSection(builder, section);
            // Counts the section just added: after 10 of 40 sections it shows 25%.
            if (entries.size() % kProgressStep == 0) {
                progress.Show(
                    QString("Printing %1% complete").arg(qRound(100.0 * entries.size() / numbered.size())));
            }
        }
        return contents;
    }

    std::optional<int> AddContents(DocumentBuilder& builder) {
        const QByteArray form = GetTemplate(desktop.Database(), "CONTENTS BASE");
        // The template is read on its own first, so that without a usable table neither the
        // heading nor an empty page is written, and the print goes on without contents.
        if (ContentsTable(*ReadDocument(form).body) == nullptr) {
            return {};
        }
        builder.TxLoadFmtStr("Table of Contents\n", {.size = 12, .bold = true});
        // Taken after the heading and before the template, so that the search from here meets the
        // template's own table.
        const int position = builder.Position();
        builder.TxAddTxData(form);
        builder.NewPage();
        return position;
    }

    void AddSection(DocumentBuilder& builder, const Section& section) {
        if (options.sectionData) {
            PrintTariffAddSectData(builder, section, *options.sectionData);
        }
        builder.TxLoadFmtStr("\n");
        entries.push_back({HeadingOf(section, options.headings.value_or(Numbering::Company))});
        styles.push_back(ContentsStyle(section));
        // Recorded after the small lines and the line end, so the contents give the page of the
        // heading, or of the text where there are no headings.
        starts.push_back(builder.Position());
        if (options.headings) {
            const qreal space = options.sectionData ? kSpaceBelowData : 0;
            AddHeading(builder, section, {.bold = true, .spaceBefore = space}, *options.headings);
        }
        AddText(builder, section, section.sect_text);
        builder.TxLoadFmtStr("\n");
        if (options.lPgBrk) {
            builder.NewPage();
        }
    }

    void PrintTariffAddSectData(DocumentBuilder& builder, const Section& section,
                                const SectionData& data) const {
        // An item not wanted is an empty string, and a line whose items are all empty is removed
        // below, so it leaves no gap. A wanted item without a value still shows its label.
        const auto item = [](bool wanted, const char* label, const QString& value) {
            return wanted ? label + value + "     " : QString();
        };
        // A version with id 0 takes the number and docket of the baseline filing; if the initial
        // id is 0 as well, it prints as revision 1.
        const int filing = section.rev_id == 0 ? baselineFiling : section.rev_id;
        const QString status = SectionTextStatus(section, desktop.clock.Today());
        QStringList lines{
            item(data.lSectEffDate, "Effective Date: ", DateTextOrBlanks(section.effective_date)) +
                item(data.lSectStatus, "Status: ", status),
            item(data.lSectRev, "Revision #: ", QString::number(filing)) +
                item(data.lSectDocket, "ZEMB Docket: ", dockets.value(filing).trimmed()) +
                item(data.lSectZEMBOrd, "ZEMB Order: ", section.ZEMB_order.trimmed())};
        lines.removeAll(QString());
        builder.TxLoadFmtStr("\n\n" + lines.join('\n'), {.size = 8, .italic = true, .keepWithNext = true});
    }

    /// The pages are counted with all entries in place, so that the contents' own length counts.
    void FillContents(QTextTable& table) {
        // Has to be read before the table is filled, as the difference afterwards is the shift of
        // the section starts.
        const int lengthBefore = document.body->characterCount();
        FitToPage(table, document.page);
        FillTable(table, 0, entries);
        QTextCursor cursor(document.body.get());
        cursor.beginEditBlock();
        for (int row = 0; const TextStyle& style : styles) {
            SetOff(table, row++, style);
        }
        // Qt passes the changes on to the layout when the edit block ends, so it is closed before
        // the pages are counted.
        cursor.endEditBlock();

        // All pages are worked out before the first number goes in, because each inserted digit
        // moves the sections further and would make the shift wrong.
        const std::vector<int> pages =
            PagesOf(document, starts, document.body->characterCount() - lengthBefore);
        cursor.beginEditBlock();
        for (int row = 0; const int page : pages) {
            // The cell's position is asked for anew in each row, since the number inserted in the
            // row above has moved it.
            cursor.setPosition(table.cellAt(row++, 1).firstPosition());
            cursor.insertText(QString::number(page));
        }
        cursor.endEditBlock();
    }

    // Members are initialised in this order, and the progress display and the baseline filing read
    // `desktop` and `tariff`, so these two must stay ahead of them.
    Desktop& desktop;
    const TariffKey tariff;
    // Held by reference, so the caller's options must outlive the printer; PrintTariff uses it up
    // within one expression.
    const PrintOptions& options;
    const ScopedProgress progress{desktop.prompter, "Preparing to Print..."};
    /// Until the baseline is sent, its versions belong to the first filing all the same.
    const int baselineFiling = std::max(RevisionGetInitialRevID(desktop.Database(), tariff), 1);
    QHash<int, QString> dockets;
    RichDocument document;
    std::vector<QStringList> entries;  ///< Of the contents, one for each section written.
    std::vector<TextStyle> styles;     ///< Of those entries.
    std::vector<int> starts;           ///< Where those sections begin.
};

}  // namespace

RichDocument PrintTariff(Desktop& desktop, TariffKey tariff, QDate day, const PrintOptions& options) {
    return TariffPrinter(desktop, tariff, options).Print(day);
}

}  // namespace zq
