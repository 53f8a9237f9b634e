#include <QDir>
#include <QPrinter>

#include "maintenance/archive.h"
#include "maintenance/report_database.h"
#include "maintenance/tariff_export.h"
#include "maintenance/troubleshooting.h"
#include "outputs/comparison_documents.h"
#include "outputs/naesb.h"
#include "outputs/review_package.h"
#include "outputs/search_outputs.h"
#include "platform/os/files.h"
#include "platform/richtext/document_builder.h"
#include "search/search_run.h"
#include "support/faults.h"
#include "support/search_tags.h"
#include "support/shared_tariff.h"
#include "support/windows.h"
#include "tariff/system_items.h"
#include "ui/maintenance/backup_dialog.h"
#include "ui/outputs/review_package_dialog.h"
#include "ui/search/search_export_dialog.h"
#include "ui/widgets/application.h"
#include "ui/widgets/command.h"
#include "ui/widgets/rich_text/document_files.h"
#include "ui/widgets/rich_text/printing.h"

namespace zq {
namespace {

/// Stands in for the global error handler while it lives, and counts the faults that reach it.
class GlobalFaults {
public:
    GlobalFaults() : usual(std::exchange(Handler(), [this](const Error&) { ++count; })) {}
    ~GlobalFaults() { Handler() = usual; }
    GlobalFaults(const GlobalFaults&) = delete;
    GlobalFaults& operator=(const GlobalFaults&) = delete;

    int count = 0;

private:
    static std::function<void(const Error&)>& Handler() { return static_cast<Application&>(*qApp).onError; }

    std::function<void(const Error&)> usual;
};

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
        const char* toldWhenFull = nullptr;  ///< The title on a full disk, where it is another.
    };

    /// Every command that writes where the user wants, with the search whose results it may export.
    std::vector<Case> Commands(VPSRCHRSLT& results) {
        const QString sending = mine.app.Folder("dbsend");
        return {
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
             },
             false, "Create Comparison Documents"},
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
            {"Export Tariff", output,
             QString("ZQEXPORT_%1%2.zip")
                 .arg(tariff.respondent_id, 5, 10, QChar('0'))
                 .arg(tariff.tariff_id, 5, 10, QChar('0')),
             "Tariff Export Creation Error", [&] { static_cast<void>(ExportTariff(mine, tariff, output)); },
             false, "Invalid Destination Folder"},
            {"Report Database", output, kReportContainerFile, "Cannot create report DB copy",
             [&] { MakeReportDatabase(mine, output); }, false, "Cannot create report DB copy"},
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
    }

    /// The results of a search of every section, for their export.
    VPSRCHRSLT SearchedEverything() {
        VPSRCHRSLT results = VPSRCHRSLT::Open(mine.app).value();
        EXPECT_TRUE(DoSearch(mine, tariff, SearchOptions(SearchTags("ogSetGen=1|ogWhereSearch=3|anyStatus")),
                             results, [](const QString&) {}));
        return results;
    }

    /// The templates of the review package's summary and listing, so that the package writes them too.
    void AddSummaryTemplates() {
        EXPECT_TRUE(PutCatchAll(Database(), "TX RPT", "other", R"({\rtf1 Summary\par})"));
        EXPECT_TRUE(PutCatchAll(Database(), "TX SECT RPT", "other", R"({\rtf1 Sections\par})"));
    }

    const FilingKey filing = OpenFiling();
    RichDocument document;
    const QString output = folder.Make("output");
};

TEST_F(WriteFailures, EachCommandTellsTheUserLeavesNoHalfOutputAndTheProgramGoesOn) {
    auto& application = static_cast<Application&>(*qApp);
    GlobalFaults global;
    VPSRCHRSLT results = SearchedEverything();
    for (const Case& row : Commands(results)) {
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
        // The system's reason, or the same in plain words, whatever the message guesses besides.
        EXPECT_THAT(prompter.LastText(), testing::AnyOf(HasText("directory"), HasText("in the way")));
        EXPECT_EQ(Entries(row.folder), before);
        EXPECT_EQ(global.count, 0);
        EXPECT_TRUE(mine.HasDatabase());
        EXPECT_THAT(prompter.LastText(), Not(HasText("scratch-")));
        if (row.folder == databaseFolder) {
            EXPECT_THAT(prompter.LastText(), HasText("Not a directory"));
            EXPECT_THAT(myStation.Log(), Not(HasText("Read error")));
        }
        if (row.folder != databaseFolder) {
            QDir(row.folder + '/' + row.blocked).removeRecursively();
        }
    }
}

/// Takes every byte that is left on the disk of a folder, in a file that has no name there, so that no
/// command sees it, until it is closed.
std::unique_ptr<QFile> Fill(const QString& folder) {
    auto filler = std::make_unique<QFile>(folder + "/filler");
    EXPECT_TRUE(filler->open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler->write(block) == block.size()) {
    }
    EXPECT_TRUE(QFile::remove(folder + "/filler"));
    return filler;
}

TEST_F(WriteFailures, OnAFullDiskEachCommandTellsTheSystemsReasonOnce) {
    auto& application = static_cast<Application&>(*qApp);
    GlobalFaults global;
    VPSRCHRSLT results = SearchedEverything();
    AddSummaryTemplates();
    for (const Case& row : Commands(results)) {
        SCOPED_TRACE(row.command);
        const QString place = row.folder == databaseFolder ? ArchiveFolder(mine) : row.folder;
        const SmallDisk disk(place, 256 * 1024);
        if (!disk.IsMounted()) {
            GTEST_SKIP() << "No file system can be mounted here.";
        }
        const auto filler = Fill(place);
        const QStringList before = Entries(place);
        prompter.shown.clear();

        application.Guard(
            [&] { row.throughItsDialog ? row.run() : RunCommand(mine.app, row.command, row.run); });

        EXPECT_THAT(prompter.Titles(), Contains(row.toldWhenFull ? row.toldWhenFull : row.told));
        EXPECT_THAT(prompter.Titles(), SizeIs(1)) << "one message for one fault";
        // The database engine says it in its own words.
        EXPECT_THAT(prompter.LastText(),
                    testing::AnyOf(HasText("No space left on device"), HasText("disk is full")));
        EXPECT_THAT(prompter.LastText(), Not(HasText("scratch-")));
        EXPECT_EQ(Entries(place), before);
        EXPECT_EQ(global.count, 0);
        EXPECT_TRUE(mine.HasDatabase());
    }
}

// The review package's Create button is told as the command that the menu names: in a folder that cannot be
// written, and where a file system can be mounted, in one that has no room for another entry.
TEST_F(WriteFailures, AFolderWhereNothingCanBeMadeIsToldUnderTheNameOfTheCommand) {
    const std::pair<const char*, const char*> faults[] = {{"read-only", "Permission denied"},
                                                          {"full", "No space left on device"}};
    for (const auto& [fault, reason] : faults) {
        SCOPED_TRACE(fault);
        std::optional<SmallDisk> disk;
        std::optional<ReadOnlyFolder> readOnly;
        if (fault == std::string_view("full")) {
            disk.emplace(output, 256 * 1024, 1);  // no room for another entry
            if (!disk->IsMounted()) {
                continue;  // no file system can be mounted here
            }
        } else {
            readOnly.emplace(output);
        }
        prompter.shown.clear();
        prompter.WillPick(output);
        dialogs.Expect("POPREVIEWPACKAGE", [](QWidget& dialog) {
            Click(dialog, "bnDestSelect");
            Click(dialog, "btnCreate");
            Click(dialog, "Btnclose1");
        });
        workspace.DoForm<POPREVIEWPACKAGE>(filing);

        EXPECT_THAT(prompter.Titles(), ElementsAre("Create Filing Review Package"));
        EXPECT_THAT(prompter.LastText(), HasText("\"Create Filing Review Package\" could not be done."));
        EXPECT_THAT(prompter.LastText(), HasText(reason));
        EXPECT_THAT(prompter.LastText(), Not(HasText("left as it was")));
        EXPECT_THAT(Entries(output), IsEmpty());
    }
}

// Where no file system can be mounted, a folder that cannot be written and the limit of a file's size fail
// each command as well: told once, with no working folder of the program's own named.
TEST_F(WriteFailures, NoCommandNamesAWorkingFolderOfItsOwnWhereverItFails) {
    auto& application = static_cast<Application&>(*qApp);
    GlobalFaults global;
    VPSRCHRSLT results = SearchedEverything();
    AddSummaryTemplates();
    for (const bool readOnly : {true, false}) {
        for (const Case& row : Commands(results)) {
            SCOPED_TRACE(testing::Message()
                         << row.command << (readOnly ? " in a read-only folder" : " too large"));
            const QString place = row.folder == databaseFolder ? ArchiveFolder(mine) : row.folder;
            const QStringList before = Entries(place);
            prompter.shown.clear();
            {
                std::optional<ReadOnlyFolder> unwritable;
                std::optional<FullDisk> full;
                readOnly ? static_cast<void>(unwritable.emplace(place))
                         : static_cast<void>(full.emplace(100));
                application.Guard(
                    [&] { row.throughItsDialog ? row.run() : RunCommand(mine.app, row.command, row.run); });
            }

            EXPECT_THAT(prompter.shown, SizeIs(1)) << "one message for one fault";
            // The database engine says it in its own words.
            EXPECT_THAT(prompter.LastText(),
                        testing::AnyOf(HasText(readOnly ? "Permission denied" : "File too large"),
                                       HasText(readOnly ? "Permission denied" : "disk I/O error")));
            EXPECT_THAT(prompter.LastText(), Not(HasText("scratch-")));
            EXPECT_EQ(Entries(place), before);
            EXPECT_EQ(global.count, 0);
            EXPECT_TRUE(mine.HasDatabase());
        }
    }
}

// Where no file system can be mounted, the limit of a file's size makes the disk full as well.
TEST_F(WriteFailures, BeyondTheSizeLimitADocumentTellsTheSystemsReason) {
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Print to PDF",
         [&] {
             workspace.Printer().setOutputFormat(QPrinter::PdfFormat);
             workspace.Printer().setOutputFileName(output + "/tariff.pdf");
             PrintDocument(workspace, document, "Tariff");
         }},
        {"Export to Word",
         [&] {
             prompter.WillPick(output + "/section.doc");
             static_cast<void>(SaveDocumentAs(prompter, document, DocumentFormat::Word, output));
         }},
    };
    for (const auto& [command, run] : commands) {
        SCOPED_TRACE(command);
        prompter.shown.clear();
        {
            const FullDisk full(100);
            RunCommand(mine.app, command, run);
        }
        ASSERT_THAT(prompter.shown, SizeIs(1));
        EXPECT_THAT(prompter.LastText(), HasText("File too large"));
        EXPECT_THAT(Entries(output), IsEmpty());
    }
}

}  // namespace
}  // namespace zq
