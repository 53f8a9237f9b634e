/*
 * Builds two documents about one filing from templates kept in the database: a summary of its
 * data, sections and attachments, and a listing of the texts of its sections. Both read the
 * template and the filing's row first and give nothing if either is lacking, before any progress
 * is shown. The summary replaces markers in the template and fills the tables in which two further
 * markers stand. The listing replaces markers in header and footer and writes the sections into
 * the body through a builder, with a new heading for each option.
 */
#include "outputs/review_documents.h"

#include <QTextTable>

#include "framework/date_text.h"
#include "outputs/filing_sections.h"
#include "outputs/tariff_text.h"
#include "outputs/template_table.h"
#include "platform/richtext/formats.h"
#include "tariff/filing_types.h"
#include "tariff/lookups.h"
#include "tariff/statuses.h"
#include "tariff/system_items.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

constexpr qreal kAttachmentPointSize = 8;

void ReplaceFilingMarkers(QTextDocument& body, Container& database, const FilingRow& filing) {
    // The lookups run for each entry while the array is built, whether or not the template holds
    // the marker. The parts of a combined text are trimmed one by one, because the trim in the
    // loop below reaches only its two ends and would leave blanks before a comma or bracket.
    const std::pair<const char*, QString> markers[]{
        {"<<COMPANY NAME>>", GetCompName(database, filing.respondent_id)},
        {"<<TARIFF TITLE>>", GetTariffTitle(database, filing.Tariff())},
        {"<<REV TITLE>>", filing.revision_title},
        {"<<REV ID>>", QString::number(filing.revision_id)},
        {"<<SUB TYPE>>", FilingTypes(database).GetSubmissionType(filing.submission_type)},
        {"<<POC INFO>>",
         QString("%1, (Phone: %2), (email: %3)")
             .arg(filing.poc_name.trimmed(), filing.poc_phone.trimmed(), filing.poc_email.trimmed())},
        {"<<AUTH INFO>>", QString("%1, (%2)").arg(filing.auth_name.trimmed(), filing.auth_title.trimmed())},
        {"<<REV STAT>>", RevisionTextStatus(filing.revision_status)},
    };
    for (const auto& [marker, text] : markers) {
        TxReplaceTxText(body, marker, text.trimmed());
    }
}

std::vector<QStringList> SectionRows(Container& database, FilingKey filing) {
    std::vector<QStringList> rows;
    for (const auto& section : SortedSectionsOf(database, filing)) {
        rows.push_back({section.option_letter.trimmed(), HeadingOf(section)});
    }
    return rows;
}

std::vector<QStringList> AttachmentRows(Container& database, FilingKey filing, const AttachmentNames& names) {
    std::vector<QStringList> rows;
    for (const auto& attachment : database.Select<AttachmentRow>(Of(filing))) {
        // Without a `names` function the stored file name is wrapped in an optional that has a
        // value, so no attachment is skipped. With one, an absent name drops the row, while an
        // empty name keeps it with a blank first column.
        const auto name = names ? names(attachment) : attachment.inc_filename.trimmed();
        if (!name) {
            continue;
        }
        rows.push_back({*name, attachment.inc_comment.trimmed(),
                        GetCode1Desc(database, "GENERIC", "PRIV_CAT", attachment.priv_cat),
                        DateText(attachment.inc_time_loaded.date())});
    }
    return rows;
}

/// The marker goes last, since the rows take its formatting.
void FillMarkedTable(QTextCursor marker, const std::vector<QStringList>& rows,
                     std::optional<qreal> pointSize = {}) {
    // The position of the marker decides which table is filled and from which row. A marker
    // outside a table gets no rows but is still removed; if the template lacks the marker, the
    // cursor is null and nothing happens.
    if (QTextTable* table = marker.currentTable()) {
        FillTable(*table, table->cellAt(marker).row(), rows, pointSize);
    }
    marker.removeSelectedText();
}

void AddListing(DocumentBuilder& builder, const std::vector<WithText<ProposedRow>>& sections, QDate today) {
    const QString rule(40, '-');
    std::optional<QString> option;
    for (const auto& section : sections) {
        // An unset optional differs from every letter, even an empty one, so the first section
        // opens a heading too. The sections must come sorted by option: A, A, B gives two
        // headings, but A, B, A would give three.
        if (section.option_letter != option) {
            builder.TxLoadFmtStr((option ? "\n\n" : "") + rule + '\n', {.keepWithNext = true});
            option = section.option_letter;
            builder.TxLoadFmtStr("Sections for Option " + *option + '\n',
                                 {.size = 12, .bold = true, .keepWithNext = true});
            builder.TxLoadFmtStr(rule + "\n\n", {.keepWithNext = true});
        }
        const QString status = SectionTextStatus(section, today);
        // This line is kept with the next, so that a page break does not part the date and status
        // from the heading they belong to.
        builder.TxLoadFmtStr("\n\nEffective Date: " + DateTextOrBlanks(section.effective_date) +
                                 "     Status: " + status + "     \n",
                             {.italic = true, .keepWithNext = true});
        AddHeading(builder, section, {});
        builder.TxLoadFmtStr("\n");
        AddText(builder, section, section.sect_text);
    }
    builder.TxLoadFmtStr('\n' + rule + "\n\n");
}

}  // namespace

std::optional<RichDocument> RevisionGenerateSummary(Desktop& desktop, FilingKey filing,
                                                    const AttachmentNames& names) {
    Container& database = desktop.Database();
    const QByteArray form = GetTemplate(database, "TX RPT");
    const auto row = FindFiling(database, filing);
    if (form.isEmpty() || !row) {
        return {};
    }
    const ScopedProgress progress(desktop.prompter, "Creating Report on Revision");
    RichDocument summary = ReadDocument(form);
    // Both table markers are located before any filing data enters the body, so a title that
    // happens to contain the same characters cannot be found in their place. Qt moves these
    // cursors along with later edits, so they still select their markers when the tables are
    // filled.
    const QTextCursor sections = summary.body->find("<<S1>>");
    const QTextCursor attachments = summary.body->find("<<A1>>");
    TxReplaceTxText(*summary.header, "<<DATE>>", DateText(desktop.clock.Today()));
    ReplaceFilingMarkers(*summary.body, database, *row);
    FillMarkedTable(sections, SectionRows(database, filing));
    FillMarkedTable(attachments, AttachmentRows(database, filing, names), kAttachmentPointSize);
    return summary;
}

std::optional<RichDocument> RevisionSectionListing(Desktop& desktop, FilingKey filing) {
    Container& database = desktop.Database();
    const QByteArray form = GetTemplate(database, "TX SECT RPT");
    const auto row = FindFiling(database, filing);
    if (form.isEmpty() || !row) {
        return {};
    }
    const ScopedProgress progress(desktop.prompter, "Creating Sections Document");
    RichDocument listing = ReadDocument(form);
    TxReplaceTxText(*listing.header, "<<COMPANY/TARIFF>>",
                    GetCompName(database, row->respondent_id).trimmed() + " / " +
                        GetTariffTitle(database, filing.tariff));
    TxReplaceTxText(*listing.header, "<<REVISION INFO>>", row->revision_title.trimmed());
    TxReplaceTxText(*listing.footer, "<<DATE>>", DateText(desktop.clock.Today()));
    {
        // The inner scope ends the builder before the finished document is handed out.
        DocumentBuilder builder(*listing.body);
        AddListing(builder, SortedSectionsOf<WithText<ProposedRow>>(database, filing), desktop.clock.Today());
    }
    return listing;
}

}  // namespace zq
