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
        QString folder;   ///< Where the output goes.
        QString blocked;  ///< The name of a file that it writes there.
        std::function<void()> run;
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
        {"Print to PDF", output, "tariff.pdf",
         [&] {
             workspace.Printer().setOutputFormat(QPrinter::PdfFormat);
             workspace.Printer().setOutputFileName(output + "/tariff.pdf");
             PrintDocument(workspace, document, "Tariff");
         }},
        {"Export to Word", output, "section.doc",
         [&] {
             prompter.WillPick(output + "/section.doc");
             static_cast<void>(SaveDocumentAs(prompter, document, DocumentFormat::Word, output));
         }},
        {"Export to HTML", output, "section.html",
         [&] {
             prompter.WillPick(output + "/section.html");
             static_cast<void>(SaveDocumentAs(prompter, document, DocumentFormat::Html, output));
         }},
        {"Generate NAESB Files", output, "Gas Tariff000002.htm",
         [&] { NAESBCreate(mine, tariff, clock.Today(), output, Numbering::System); }},
        {"Create Filing Review Package", output, "R_sections.doc",
         [&] {
             static_cast<void>(CreateReviewPackage(mine, filing, {output, "R"}));
         }},
        {"Create Comparison Documents", output, "ZQ_compare_rev.doc",
         [&] {
             prompter.WillPick(output);
             Compare2Effective(mine, filing, Database().Select<ProposedRow>(Of(filing)));
         }},
        {"Export Search Results", output, "search_export_fileref.csv",
         [&] { static_cast<void>(SrchExport(mine, results, output, DocumentFormat::Html)); }},
        {"Report Database", output, kReportContainerFile,
         [&] {
             prompter.WillAnswer(Answer::Yes);  // to replacing the earlier copy, which is in the way
             MakeReportDatabase(mine, output);
         }},
        {"Send Database to ZEMB", sending, "notes.txt",
         [&] {
             SendDatabase(mine, {"Ann", "ann@example.com"}, [](const QString&) {});
         }},
        {"Backup (Archive) Database", databaseFolder, "backups", [&] { CreateBackup(mine); }},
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

        application.Guard([&] { RunCommand(mine.app, row.command, row.run); });

        EXPECT_THAT(prompter.shown, SizeIs(testing::Ge(1)));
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
