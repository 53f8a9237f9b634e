/*
 * Exports search results as one document each, with a CSV file that describes them all. SrchExport
 * gives every result a file name, asks for consent to empty the folder, and then has the reference
 * file and the documents written through one StagedFiles object. Both writers take the same vector
 * of rows, so the names in the CSV file are those of the documents. Errors meant for the user are
 * logged and shown, and the others are passed on to the caller.
 */
#include "framework/date_text.h"
#include "outputs/csv.h"
#include "outputs/output_folder.h"
#include "outputs/search_outputs.h"
#include "outputs/tariff_text.h"
#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/richtext/document_builder.h"
#include "tariff/section_numbers.h"
#include "tariff/tariff_options.h"

namespace zq {
namespace {

constexpr auto kReferenceFile = "search_export_fileref.csv";
constexpr auto kGenerating = "Generating Search Export files. Please wait...";

constexpr auto kEmptyingQuestion =
    " Note: there are existing files detected in the target directory. All\n"
    "these files will be deleted (including non-exported files). Are you sure\n"
    "you want to continue?\n\n"
    "Click \"Yes\" to proceed and delete all files\n"
    "Click \"No\" to cancel the Search Export function";
const Message kComplete{"Search Export Complete",
                        QString("  Search Results have been exported. Note that the master reference file\n"
                                "has been included with the exported data. This file contains details \n"
                                "about the contents of each exported FILE (section). The name of the file\n"
                                "is: ") +
                            kReferenceFile,
                        Icon::Information};

/// A result and the name of its document.
struct Exported : SearchResult {
    // The bare file name without the folder; it is also the first column of the reference file.
    QString export_filename;
};

// clang-format off
const std::pair<const char*, std::function<QString(const Exported&)>> kReferenceColumns[] = {
    {"export_filename", &Exported::export_filename},
    {"section_number", &Exported::rsectnum},
    {"section_title", &Exported::rsecttitle},
    {"company_section_number", &Exported::raltnum},
    {"filing_id", [](const Exported& row) { return QString::number(row.rrevid); }},
    {"filing_title", &Exported::rrevtitle},
    {"option_letter", &Exported::roptlet},
    {"date_submitted_to_ZEMB", [](const Exported& row) { return DateTimeText(row.rSubmitted); }},
    {"poc_name", &Exported::rpocname},
    {"poc_phone", &Exported::rpocph},
    {"poc_email", &Exported::rpocemail},
    {"effective_date", [](const Exported& row) { return DateText(row.reffdate); }},
    {"superceded_date", [](const Exported& row) { return DateText(row.rretired); }},
    {"priority_order", [](const Exported& row) { return QString::number(row.rapplyord); }},
    {"section_status", &Exported::rStatustxt},
    {"company_name", &Exported::rcompname},
    {"tariff_name", &Exported::rtarname},
    {"search_datetime", [](const Exported& row) { return DateTimeText(row.rsrchtime); }},
};
// clang-format on

std::vector<Exported> WorkingSet(const VPSRCHRSLT& table, DocumentFormat format) {
    // A format other than HTML and PDF takes the Word extension.
    const char* extension = format == DocumentFormat::Html  ? "htm"
                            : format == DocumentFormat::Pdf ? "pdf"
                                                            : "doc";
    std::vector<Exported> rows;
    for (SearchResult& result : table.Results()) {
        // The number is the row's position counted from 1, as size() is read before the row is
        // added. The twelfth result exported as PDF becomes "srchexp00012.pdf". Past 99999 the
        // number simply grows a digit, so names stay distinct.
        rows.push_back({std::move(result), QString::asprintf("srchexp%05zu.%s", rows.size() + 1, extension)});
    }
    return rows;
}

void SrchExportGenerateFileReference(Prompter& prompter, const std::vector<Exported>& rows,
                                     StagedFiles& files) {
    const ScopedProgress progress(prompter, "Creating file Reference List");
    QStringList names;
    for (const auto& [name, value] : kReferenceColumns) {
        names << name;
    }
    QByteArray lines = CsvHeader(names);
    for (const Exported& row : rows) {
        QStringList values;
        // Header and records both walk kReferenceColumns, so values cannot slip out of line with
        // their headings. A new column needs one entry there and nothing here.
        for (const auto& [name, value] : kReferenceColumns) {
            values << value(row);
        }
        lines += CsvRecord(values);
    }
    WriteFile(files.Path(kReferenceFile), lines);
}

RichDocument DocumentOf(const Exported& row, const VPSRCHRSLT& table) {
    RichDocument document;
    try {
        DocumentBuilder builder(*document.body);
        // Title pages get their text without a section heading.
        if (row.rspectype != kTitlePageType) {
            // AddHeading takes a section version, so a temporary one is filled with the number and
            // title from the search result.
            SectionVersion section;
            section.sect_num = row.rsectnum;
            section.sect_title = row.rsecttitle;
            AddHeading(builder, section, {.size = 8, .bold = true});
        }
        // Reading the text belongs inside the try block, so that a failure here also gets the
        // section and filing put in front of its message.
        builder.TxAddTxData(table.Text(row));
    } catch (const Error& error) {
        // All three values go into one arg() call, which replaces the places together. With
        // chained calls, a "%2" inside a section number would be taken for a place to fill.
        throw error.Rephrased(QString("Section %1 of filing %2: %3")
                                  .arg(row.rsectnum, QString::number(row.rrevid), error.Text()));
    }
    return document;
}

void SrchExportGenerate(Desktop& desktop, const VPSRCHRSLT& table, const std::vector<Exported>& rows,
                        StagedFiles& files, DocumentFormat format) {
    const ScopedProgress progress(desktop.prompter, kGenerating);
    // Each on the page of the tariff it was found in, whichever is current now.
    std::map<TariffKey, PageSetup> pages;
    for (size_t position = 0; const Exported& row : rows) {
        // Counted up before use, so the first document is shown as 1 of the total, not 0.
        ShowFileProgress(progress, kGenerating, ++position, rows.size());
        RichDocument document = DocumentOf(row, table);
        const TariffKey tariff = row.Filing().tariff;
        // The page setup is read once for each tariff and then reused: 300 results from two
        // tariffs cause two reads.
        if (!pages.contains(tariff)) {
            pages[tariff] = PageSetupOf(ReadTariffPage(desktop.Database(), tariff));
        }
        document.page = pages[tariff];
        // This must be the format that WorkingSet was given, since the extension in the name was
        // chosen from it.
        SaveDocument(document, files.Path(row.export_filename), format);
    }
    progress.Show("Generating Control Information File");
    progress.Show("Finishing Search Export Generation");
}

}  // namespace

bool SrchExport(Desktop& desktop, const VPSRCHRSLT& table, const QString& folder, DocumentFormat format) {
    try {
        // Built before the folder is touched, so a failure to read the results comes before the
        // user is asked anything.
        const std::vector<Exported> rows = WorkingSet(table, format);
        // A refusal is not treated as an error: the export ends with false and without a failure
        // message.
        if (!EmptyOutputFolder(desktop.prompter, folder, kEmptyingQuestion)) {
            return false;
        }
        // The export appears whole or not at all.
        StagedFiles files(folder);
        files.WriteAndPlace([&] {
            // Both steps run inside WriteAndPlace, so a document that fails also holds back the
            // reference file written before it.
            SrchExportGenerateFileReference(desktop.prompter, rows, files);
            SrchExportGenerate(desktop, table, rows, files, format);
        });
    } catch (const Error& error) {
        if (!error.IsForTheUser()) {
            // Rethrows the original exception, so the caller sees it unchanged, and neither the
            // log entry nor the message below is made.
            throw;
        }
        desktop.app.Write2Log("Search export failed: " + error.Text());
        desktop.prompter.Tell({"Search Export Failed",
                               "Nothing was exported; the folder was left as it was.\n\n" + error.Text(),
                               Icon::Stop});
        return false;
    }
    // Stands after the try block, so it is reached only once the files have been placed.
    desktop.prompter.Tell(kComplete);
    return true;
}

}  // namespace zq
