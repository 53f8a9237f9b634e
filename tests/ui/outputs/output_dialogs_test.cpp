/*
 * Runs the output windows and dialogs on a sample company and reads the results back from the
 * preview, a PDF or the output folder. Print and status windows stay open between presses, so
 * their tests change a choice, press again and compare the new preview with the old. The two
 * dialogs that write files are driven by handlers queued before DoForm, with folder answers
 * consumed in the order they were queued.
 */
#include <QPrinter>

#include "platform/os/files.h"
#include "support/pdf_text.h"
#include "support/sample_company.h"
#include "support/windows.h"
#include "ui/outputs/filing_status_dialog.h"
#include "ui/outputs/naesb_dialog.h"
#include "ui/outputs/print_setup_window.h"
#include "ui/outputs/report_commands.h"
#include "ui/outputs/review_package_dialog.h"
#include "ui/widgets/rich_text/document_preview.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

class OutputDialogs : public WithWindows<SampleCompany> {
protected:
    // Reads the first open preview and needs at least one. Where a second press replaces the
    // preview, this is the newest output.
    QString Previewed() { return PlainText(workspace.Forms<DocumentPreview>().at(0)->oTx->Text()); }

    const QString output = folder.Make("Output");
};

TEST_F(OutputDialogs, ThePrintFollowsTheChoicesAndReplacesItsPreview) {
    PRINTTARIFF& window = *workspace.DoForm<PRINTTARIFF>(kBaselinedTariff);
    EXPECT_EQ(window.windowTitle(), "Print Tariff");
    Screenshot(*window.parentWidget(), "print_setup");
    EXPECT_FALSE(IsEnabled(window, "chkEffDate"));
    Click(window, "btnPrint");
    EXPECT_TRUE(Previewed().contains("2.1. Firm Transportation Rates"));
    EXPECT_FALSE(Previewed().contains("Revision #"));

    // This choice brings the "Revision #" lines into the print; the first print had none.
    Click(window, "chkPrintSectData");
    Pick(window, "ogItems2Print", "only Selected");
    // One selected row must give exactly one "Revision #", which shows that the rest of the tariff
    // is left out.
    ClickRow(window, "oTree1", Entries(window, "oTree1").first());
    Screenshot(*window.parentWidget(), "print_setup_partial");
    Click(window, "btnPrint");

    // The second print took over the preview of the first, so there is still only one.
    EXPECT_THAT(workspace.Forms<DocumentPreview>(), SizeIs(1));
    EXPECT_EQ(Previewed().count("Revision #"), 1);
}

TEST_F(OutputDialogs, TheChosenSectionsOutlastAChangeOfTheTariff) {
    PRINTTARIFF& window = *workspace.DoForm<PRINTTARIFF>(kBaselinedTariff);
    Pick(window, "ogItems2Print", "only Selected");
    ClickRow(window, "oTree1", "4.5.3.");

    // Sent by hand, as if sections had been edited elsewhere while the window was open. The row
    // chosen above must still be selected, or the print would lose 4.5.3. or take in other
    // sections.
    Q_EMIT workspace.SectionsChanged(kBaselinedTariff);
    Click(window, "btnPrint");

    EXPECT_TRUE(Previewed().contains("4.5.3. Operational Flow Orders"));
    EXPECT_FALSE(Previewed().contains("Preliminary Statement"));
}

TEST_F(OutputDialogs, WithoutPreviewTheTariffIsPrintedAndNoWindowRemains) {
    // Printing to a PDF file needs no printer and leaves text that can be searched.
    workspace.Printer().setOutputFormat(QPrinter::PdfFormat);
    workspace.Printer().setOutputFileName(output + "/paper.pdf");
    PRINTTARIFF& window = *workspace.DoForm<PRINTTARIFF>(kBaselinedTariff);

    Click(window, "chkPreview");
    Click(window, "btnPrint");

    EXPECT_TRUE(PdfPages(output + "/paper.pdf").join(' ').contains("2.1. Firm Transportation Rates"));
    // No form of any kind is left: no preview was opened, and the print window has closed itself.
    EXPECT_THAT(workspace.Forms(), IsEmpty());
}

TEST_F(OutputDialogs, ADamagedTextStopsThePrintAndIsNamed) {
    // The RTF breaks off inside an open group, so it cannot be parsed. The print must stop and
    // name the section, not leave it out in silence.
    Set(ApprovedRow::kTable, Where("sect_num = '2.1.'"), {{"sect_text", QByteArray(R"({\rtf1 cut {sho)")}});

    Click(*workspace.DoForm<PRINTTARIFF>(kBaselinedTariff), "btnPrint");

    EXPECT_TRUE(prompter.LastText().contains("section 2.1. cannot be read"));
    EXPECT_THAT(workspace.Forms<DocumentPreview>(), IsEmpty());
}

TEST_F(OutputDialogs, ASingleStatusTakesThePlaceOfAllStatuses) {
    RPTFILINGSTAT::Open(workspace);
    // A second call must not add a second window, which the size check below confirms.
    RPTFILINGSTAT::Open(workspace);
    ASSERT_THAT(workspace.Forms(), SizeIs(1));
    QWidget& window = *workspace.Forms().front();
    Screenshot(*window.parentWidget(), "filing_status");

    Click(window, "chkRevFiled");
    Click(window, "btnRun");
    EXPECT_TRUE(Previewed().contains("Filing 6:"));
    EXPECT_FALSE(Previewed().contains("Filing 2:"));

    // Choosing all statuses clears the single one, so the two choices cannot both be in force;
    // filing 2 then appears beside the filed ones.
    Click(window, "chkRevAll");
    Click(window, "btnRun");
    EXPECT_FALSE(Find<QCheckBox>(window, "chkRevFiled").isChecked());
    EXPECT_TRUE(Previewed().contains("Filing 2:"));
    EXPECT_THAT(myStation.Log(), HasText("0, 50, 90, 100, 130, 500, 530, 560   ... "
                                         "0, 50, 90, 100, 130, 500, 530, 560, 590, 595, 900, 930, 5000\r\n"));

    // A closed matter is no filing of any status the report covers.
    Set(FilingRow::kTable, Where("revision_id = 2"), {{"revision_status", StatusCode::Rejected}});
    Click(window, "btnRun");
    EXPECT_FALSE(Previewed().contains("Filing 2:"));
}

TEST_F(OutputDialogs, TheNaesbSetTakesThePlaceOfWhatAnAllowedFolderHeld) {
    // A leftover from earlier output, which must be gone once the user agrees to the deletion.
    WriteFile(output + "/old.htm", "old");
    prompter.WillPick(databaseFolder);
    prompter.WillPick(output);
    prompter.WillAnswer(Answer::Yes);
    dialogs.Expect("NAESBGEN", [](QWidget& dialog) {
        // The first round picks the database folder, which is refused, so the import finds no
        // directory. The second picks the output folder, asks about the old files and generates
        // the set.
        for (const char* button : {"btnSelectFolder", "btnImport", "btnSelectFolder", "btnImport"}) {
            Click(dialog, button);
        }
        Screenshot(dialog, "naesb");
    });

    workspace.DoForm<NAESBGEN>(kBaselinedTariff);

    EXPECT_THAT(prompter.Titles(),
                ElementsAre("Cannot use selected directory", "Selected directory not found",
                            "Delete existing files", "NAESB Generation Complete"));
    // The preset answer is No, so a careless Return deletes nothing.
    EXPECT_EQ(prompter.presets["Delete existing files"], Answer::No);
    EXPECT_FALSE(QFile::exists(output + "/old.htm"));
    EXPECT_TRUE(QFile::exists(output + "/Gas Transportation T_contents.htm"));
}

TEST_F(OutputDialogs, TheReviewPackageWaitsForAUsableFolderAndName) {
    prompter.WillPick(mine.app.cStartDir);
    prompter.WillPick(output);
    dialogs.Expect("POPREVIEWPACKAGE", [](QWidget& dialog) {
        // The first press has no folder at all, and the program's own start folder is then refused
        // as "Invalid Destination". The last pick supplies a usable one.
        for (const char* button : {"btnCreate", "bnDestSelect", "btnCreate", "bnDestSelect"}) {
            Click(dialog, button);
        }
        // A name that would lead out of the chosen folder is refused, and Create stays disabled
        // until a usable one is typed.
        Type(dialog, "txtFileNameBase", "../up");
        EXPECT_FALSE(IsEnabled(dialog, "btnCreate"));
        Type(dialog, "txtFileNameBase", " For counsel ");
        // The outer spaces are cut and the inner one becomes an underscore, so " For counsel "
        // turns into "For_counsel", the stem of the file written below.
        EXPECT_EQ(TextOf(dialog, "txtFileNameBase"), "For_counsel");
        Click(dialog, "chkIncludeSectionList");
        Screenshot(dialog, "review_package");
        Click(dialog, "btnCreate");
    });

    EXPECT_TRUE(workspace.DoForm<POPREVIEWPACKAGE>(kRateFiling));

    EXPECT_THAT(prompter.Titles(), ElementsAre("Destination Folder not Specified", "Invalid Destination",
                                               "Invalid Filename", "Review Package Created"));
    EXPECT_THAT(QDir(output).entryList({"For*"}), ElementsAre("For_counsel_summary.doc"));
}

TEST_F(OutputDialogs, TheListingOpensBesideTheSummary) {
    ShowFilingSummary(workspace, kRateFiling);
    // A summary of another filing gets its own preview, where a repeated print would replace the
    // one already open.
    ShowFilingSummary(workspace, kPendingFiling);

    const auto previews = workspace.Forms<DocumentPreview>();
    ASSERT_THAT(previews, SizeIs(2));
    EXPECT_TRUE(Previewed().contains("Balancing and Credit Provisions"));
    // The second window sits 15 to the right and 30 below the first, so neither hides the other
    // completely.
    EXPECT_EQ(previews[1]->parentWidget()->pos() - previews[0]->parentWidget()->pos(), QPoint(15, 30));
}

}  // namespace
}  // namespace zq
