/*
 * Builds short documents in memory, opens them in the preview and notice windows, works these as a
 * user would with keys, clicks and pastes, and checks what comes out as printed pages, saved files
 * and messages. The fixture makes the document and points the workspace's printer at a PDF file,
 * so a printed page can be read back as text. Answers to file dialogs are queued in the prompter
 * before the click that asks for them. The prompter also collects the titles of the messages
 * shown, in order, and most tests end by comparing that whole list.
 */
#include "ui/widgets/rich_text/document_preview.h"

#include <QClipboard>
#include <QMimeData>
#include <QPrinter>
#include <QScrollBar>

#include "support/shared_tariff.h"
#include "support/windows.h"
#include "ui/editor/section_editor.h"
#include "ui/outputs/comparison_window.h"
#include "ui/widgets/rich_text/notice_viewer.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {
namespace {

class Previewing : public WithWindows<SharedTariff> {
protected:
    // Breaks go in front of each page but the first, so 3 pages take two breaks and read "Sheet 1"
    // to "Sheet 3". The header is written once and repeated by the layout.
    DocumentPreview& Preview(int pages, const QString& caption = "Tariff Print Preview/Export") {
        RichDocument document;
        QTextCursor body(document.body.get());
        for (int page = 1; page <= pages; ++page) {
            if (page > 1) {
                InsertPageBreak(body);
            }
            body.insertText(QString("Sheet %1").arg(page));
        }
        QTextCursor(document.header.get()).insertText("Gas Tariff");
        return *DocumentPreview::Open(workspace, tariff, TXGEN, caption, std::move(document));
    }

    // The printer belongs to the workspace, so the choice holds for later print clicks until it is
    // called again.
    void ChoosePrinter(const QString& file) {
        workspace.Printer().setOutputFormat(QPrinter::PdfFormat);
        workspace.Printer().setOutputFileName(file);
    }

    const QString printed = folder.Path("printed.pdf");
};

TEST_F(Previewing, WhatIsTypedIsPrintedAndSavedButMarksNothing) {
    DocumentPreview& preview = Preview(3);
    QTest::keyClicks(preview.oTx, "Draft ");
    Screenshot(preview, "preview");
    ChoosePrinter(printed);
    Click(preview, "btnPrint");
    for (const auto& [button, file] :
         {std::pair{"btnWord", "a.doc"}, {"btnHTML", "a.html"}, {"btnPDF", "a.pdf"}}) {
        prompter.WillPick(folder.Path(file));
        Click(preview, button);
    }

    // The title has gained no " *", although text was typed.
    EXPECT_EQ(preview.windowTitle(), "Tariff Print Preview/Export");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Process Complete", "Process Complete", "Process Complete"));
    EXPECT_EQ(prompter.requests.back().start, "Tariff.pdf");
    const QString text = RunTool("pdftotext", {printed, "-"});
    EXPECT_THAT(text, HasText("Draft Sheet 1"));
    // One header for each of the three pages.
    EXPECT_EQ(text.count("Gas Tariff"), 3);
    // The exported PDF must read exactly as the printed one, typed word and headers included.
    EXPECT_EQ(RunTool("pdftotext", {folder.Path("a.pdf"), "-"}), text);
    EXPECT_THAT(PlainText(*LoadDocument(folder.Path("a.doc")).body), HasText("Draft Sheet 1"));
    EXPECT_TRUE(preview.oTx->IsReadOnly());
}

TEST_F(Previewing, EveryWindowWhoseTextCanBeEditedTellsWhatAPasteLeftOut) {
    AddSection("1.", "Rates", "Rates");
    Baseline();
    const ProposedRow proposal = Propose(OpenFiling(), "1.");
    BaselineCompare(workspace, proposal);
    // The entries are evaluated in order, and the second looks up a window that BaselineCompare
    // has already opened.
    const std::pair<const char*, QWidget*> windows[] = {
        {"preview", &Preview(1)},
        {"comparison", workspace.Forms<SECTCOMP>().at(0)},
        {"section editor",
         workspace.DoForm<EDSECTION>(proposal.recno, ProposedRow::kTable, EditorMode::Edit)}};
    for (const auto& [name, window] : windows) {
        SCOPED_TRACE(name);
        // Forgets the messages of the round before, so that the list below holds this paste's
        // alone.
        prompter.shown.clear();
        auto* clip = new QMimeData;
        // In RTF the first space ends the control word and the second is text, and \v marks hidden
        // text. What may arrive is therefore " and fees".
        clip->setData("text/rtf", R"({\rtf1  and {\v secret}fees})");
        QGuiApplication::clipboard()->setMimeData(clip);
        TextSheet& sheet = Find<TextSheet>(*window, "oTx");
        QTest::keyClick(&sheet, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&sheet, Qt::Key_V, Qt::ControlModifier);

        EXPECT_THAT(PlainText(sheet.Text()), HasText(" and fees"));
        EXPECT_THAT(prompter.Titles(), ElementsAre("Pasted in Part"));
        EXPECT_EQ(prompter.LastText(), "Hidden text was left out.");
        Screenshot(*window, QString("pasted_into_") + name);
    }
}

TEST_F(Previewing, FailuresAreNotReportedAsSuccess) {
    DocumentPreview& preview = Preview(1);
    // The folder "missing" is not there, so the file cannot be written.
    prompter.WillPick(folder.Path("missing/a.doc"));
    Click(preview, "btnWord");
    EXPECT_THAT(prompter.LastText(), HasText("a.doc"));
    // Stands for a dismissed file dialog. It brings no message, which is why four clicks give
    // three titles.
    prompter.WillPick(std::nullopt);
    Click(preview, "btnPDF");
    ChoosePrinter({});
    Click(preview, "btnPrint");
    ChoosePrinter(folder.Path("missing/a.pdf"));
    Click(preview, "btnPrint");

    EXPECT_THAT(prompter.Titles(), ElementsAre("Document Not Saved", "Printing Failed", "Printing Failed"));
}

TEST_F(Previewing, ALongDocumentScrollsToItsEndAndGivesWayToTheNextOfItsKind) {
    Preview(1, "Revision Summary Report");
    DocumentPreview& preview = Preview(1000);
    QTest::keyClick(preview.oTx, Qt::Key_End, Qt::ControlModifier);
    preview.oTx->verticalScrollBar()->triggerAction(QScrollBar::SliderPageStepAdd);
    EXPECT_EQ(TextOf(preview, "lblPage"), "Page 1000 of 1000");

    Preview(1);
    // The reference is read after its window was closed, so this relies on the object outliving
    // the closing.
    EXPECT_TRUE(preview.IsClosed());
    // The report with the other caption stays open; the one-page preview took the place of the
    // long one.
    EXPECT_THAT(workspace.Forms<DocumentPreview>(), SizeIs(2));
}

TEST_F(Previewing, ANoticeIsCompleteOnlyOncePrinted) {
    // The braces are not balanced, so no window opens and the first message is the loading error.
    EXPECT_EQ(SWNOTICE::Open(workspace, "{\\rtf1 cut {short"), nullptr);
    SWNOTICE& notice = *SWNOTICE::Open(workspace, Rtf("The server moves on Monday."));
    Screenshot(notice, "notice");
    ChoosePrinter({});
    Click(notice, "btnPrint");
    ChoosePrinter(printed);
    Click(notice, "btnPrint");

    EXPECT_THAT(prompter.Titles(),
                ElementsAre("Error loading Software Notice", "Printing Failed", "Software Notice"));
    EXPECT_THAT(RunTool("pdftotext", {printed, "-"}), HasText("moves on Monday"));
    EXPECT_THAT(RunTool("pdfinfo", {printed}), HasText("Vorpash SW Notice"));
}

}  // namespace
}  // namespace zq
