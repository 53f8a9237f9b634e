#include <QDir>
#include <QPrinter>

#include "maintenance/archive.h"
#include "maintenance/report_database.h"
#include "maintenance/troubleshooting.h"
#include "outputs/comparison_documents.h"
#include "outputs/naesb.h"
#include "outputs/review_package.h"
#include "outputs/search_outputs.h"
#include "platform/os/files.h"
#include "platform/richtext/document_builder.h"
#include "search/search_run.h"
#include "support/search_tags.h"
#include "support/shared_tariff.h"
#include "support/windows.h"
#include "ui/maintenance/backup_dialog.h"
#include "ui/outputs/review_package_dialog.h"
#include "ui/search/search_export_dialog.h"
#include "ui/widgets/application.h"
#include "ui/widgets/command.h"
#include "ui/widgets/rich_text/document_files.h"
#include "ui/widgets/rich_text/printing.h"

namespace zq {
namespace {

/// Every command that writes files where the user wants them, each meeting a folder of the name of a file
/// that it writes: the one fault of a folder that no user, however mighty, can write past.
class WriteFailures : public WithWindows<SharedTariff> {
protected:
    WriteFailures() {
        AddSections({"1.", "2."});
        Baseline();
        Propose(filing, "2.");
        Set(ProposedRow::kTable, Of(filing), {{"sect_text", QByteArray(R"({\rtf1 New rates\par})")}});
        DocumentBuilder(*document.body).TxLoadFmtStr("Rates\n");
    }

    /// The names in a folder, subfolders included.
    static QStringList Entries(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    struct Case {
        const char* command;
        QString folder;    ///< Where the output goes.
        QString blocked;   ///< The name of a file that it writes there.
        const char* told;  ///< The title of the message that tells of it.
        std::function<void()> run;
        bool throughItsDialog = false;  ///< Else the operation runs in the guard that its button would use.
    };

    const FilingKey filing = OpenFiling();
    RichDocument document;
    const QString output = folder.Make("output");
};

TEST_F(WriteFailures, EachCommandTellsTheUserLeavesNoHalfOutputAndTheProgramGoesOn) {
    auto& application = static_cast<Application&>(*qApp);
    int reachedTheGlobalHandler = 0;
    const auto usual = std::exchange(application.onError, [&](const Error&) { ++reachedTheGlobalHandler; });
    VPSRCHRSLT results = VPSRCHRSLT::Open(mine.app).value();
    ASSERT_TRUE(DoSearch(mine, tariff, SearchOptions(SearchTags("ogSetGen=1|ogWhereSearch=3|anyStatus")),
                         results, [](const QString&) {}));
    const QString sending = mine.app.Folder("dbsend");
    const Case cases[] = {
        {"Print to PDF", output, "tariff.pdf", "Printing Failed",
         [&] {
             workspace.Printer().setOutputFormat(QPrinter::PdfFormat);
             workspace.Printer().setOutputFileName(output + "/tariff.pdf");
             PrintDocument(workspace, document, "Tariff");
         }},
        {"Export to Word", output, "section.doc", "Document Not Saved",
         [&] {
             prompter.WillPick(output + "/section.doc");
             static_cast<void>(SaveDocumentAs(prompter, document, DocumentFormat::Word, output));
         }},
        {"Export to HTML", output, "section.html", "Document Not Saved",
         [&] {
             prompter.WillPick(output + "/section.html");
             static_cast<void>(SaveDocumentAs(prompter, document, DocumentFormat::Html, output));
         }},
        {"Generate NAESB Files", output, "Gas Tariff000002.htm", "Generate NAESB Files",
         [&] { NAESBCreate(mine, tariff, clock.Today(), output, Numbering::System); }},
        {"Create Filing Review Package", output, "R_sections.doc", "Review Package Not Created",
         [&] {
             prompter.WillPick(output);
             dialogs.Expect("POPREVIEWPACKAGE", [](QWidget& dialog) {
                 Click(dialog, "bnDestSelect");
                 Type(dialog, "txtFileNameBase", "R");
                 Click(dialog, "btnCreate");
             });
             workspace.DoForm<POPREVIEWPACKAGE>(filing);
         },
         true},
        {"Create Comparison Documents", output, "ZQ_compare_rev.doc", "Could not create documents",
         [&] {
             prompter.WillPick(output);
             Compare2Effective(mine, filing, Database().Select<ProposedRow>(Of(filing)));
         }},
        {"Export Search Results", output, "search_export_fileref.csv", "Search Export Failed",
         [&] {
             prompter.WillPick(output);
             dialogs.Expect("SRCHEXPORT", [](QWidget& dialog) {
                 Click(dialog, "btnSelectFolder");
                 Pick(dialog, "cboExportType", "HTML");
                 Click(dialog, "btnExport");
             });
             workspace.DoForm<SRCHEXPORT>(tariff, results);
         },
         true},
        {"Report Database", output, kReportContainerFile, "Cannot delete existing DB Copy",
         [&] {
             prompter.WillAnswer(Answer::Yes);  // to replacing the earlier copy, which is in the way
             MakeReportDatabase(mine, output);
         }},
        {"Send Database to ZEMB", sending, "notes.txt", "Compression Error - process halted",
         [&] {
             SendDatabase(mine, {"Ann", "ann@example.com", "555 0100"}, [](const QString&) {});
         }},
        {"Backup (Archive) Database", databaseFolder, "backups", "Backup not created",
         [&] {
             dialogs.Expect("DATABASEBACKUP", [](QWidget& dialog) { Click(dialog, "btnExport"); });
             workspace.DoForm<DATABASEBACKUP>();
         },
         true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.command);
        if (row.folder == databaseFolder) {
            WriteFile(row.folder + '/' + row.blocked, "in the way");
        } else {
            ASSERT_TRUE(QDir(row.folder).mkdir(row.blocked));
        }
        const QStringList before = Entries(row.folder);
        prompter.shown.clear();

        application.Guard(
            [&] { row.throughItsDialog ? row.run() : RunCommand(mine.app, row.command, row.run); });

        EXPECT_THAT(prompter.Titles(), Contains(row.told));
        EXPECT_EQ(Entries(row.folder), before);
        EXPECT_EQ(reachedTheGlobalHandler, 0);
        EXPECT_TRUE(mine.HasDatabase());
        if (row.folder != databaseFolder) {
            QDir(row.folder + '/' + row.blocked).removeRecursively();
        }
    }
    application.onError = usual;
}

}  // namespace
}  // namespace zq
