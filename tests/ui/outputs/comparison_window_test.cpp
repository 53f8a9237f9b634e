/*
 * Checks the window that shows two versions of a section as one marked text, against the version
 * in force or against another filing's proposal. Each test proposes plain texts, opens the
 * comparison and steps through its changes or prints it.
 */
#include "ui/outputs/comparison_window.h"

#include <QPrinter>

#include "support/pdf_text.h"
#include "support/shared_tariff.h"
#include "support/windows.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {
namespace {

class ComparisonWindow : public WithWindows<SharedTariff> {
protected:
    ComparisonWindow() {
        AddSection("1.", "Rates", "Rates\nPay 5 cents a day.\nBills are monthly.");
        Baseline();
    }

    // Puts the proposal in a filing of its own, so that several can compete for section "1.". The
    // text is written to the table after the row is read, so the returned row serves as a key and
    // does not carry the new text.
    ProposedRow ProposeText(const QString& filingTitle, const QString& text) {
        const ProposedRow version = Propose(OpenFiling(kNormalType, filingTitle), "1.");
        Set(ProposedRow::kTable, AtRow(version.recno), {{"sect_plain", text}});
        return version;
    }

    /// What "Next Change" selects, press after press.
    QStringList Changes() {
        // Needs an open comparison window. The press after the last change selects nothing, which
        // ends the loop, and that empty entry is dropped again.
        SECTCOMP& window = *workspace.Forms<SECTCOMP>().at(0);
        QStringList changes;
        do {
            Click(window, "btnNextChange");
            changes << Find<TextSheet>(window, "oTx").Cursor().selectedText();
        } while (!changes.last().isEmpty());
        Screenshot(window, "comparison");
        changes.removeLast();
        return changes;
    }
};

TEST_F(ComparisonWindow, NextChangeVisitsEveryChangeAgainstTheVersionInForce) {
    BaselineCompare(workspace,
                    ProposeText("Rise", "Rates\nPay 7 cents day.\nBills are monthly.\nA &amp; B\n<i>"));

    // A replaced word is one change, new before old: 7 for 5 gives "7 5". The dropped "a" and the
    // two added lines follow, and markup characters stay plain text.
    EXPECT_THAT(Changes(), ElementsAre("7 5", "a", "A &amp; B", "<i>"));
}

TEST_F(ComparisonWindow, ThePrintSaysWhatWasCompared) {
    const QString paper = folder.Path("paper.pdf");
    workspace.Printer().setOutputFormat(QPrinter::PdfFormat);
    workspace.Printer().setOutputFileName(paper);
    BaselineCompare(workspace, ProposeText("Rise", "Rates\nPay 7 cents a day."));

    Click(*workspace.Forms<SECTCOMP>().at(0), "btnPrint");

    EXPECT_THAT(PdfPages(paper), ElementsAre(testing::AllOf(HasText("Revision: Rise Section: 1. Rates"),
                                                            HasText("Pay 7 5 cents"))));
}

TEST_F(ComparisonWindow, AnotherFilingIsComparedOnlyWhenOneIsPicked) {
    // No other filing has a version yet, so the list holds only "No Items", and selecting that
    // opens no comparison.
    const ProposedRow first = ProposeText("First", "Pay 6 cents");
    dialogs.Expect("SECTSELECT", [](QWidget& picker) {
        EXPECT_THAT(Entries(picker, "lstItems"), ElementsAre("No Items"));
        Click(picker, "btnSelect");
    });
    CompareToOtherFiling(workspace, first);
    ProposeText("Second", "Pay 7 cents");
    ProposeText("Third", "Pay 8 cents");
    // Without a handler nothing is picked, and again no window may open.
    dialogs.Expect("SECTSELECT");
    CompareToOtherFiling(workspace, first);
    EXPECT_THAT(workspace.Forms<SECTCOMP>(), IsEmpty());

    dialogs.Expect("SECTSELECT", [](QWidget& picker) {
        // The filing being compared is not offered against itself.
        EXPECT_THAT(Entries(picker, "lstItems"), ElementsAre("Second", "Third"));
        ClickRow(picker, "lstItems", "Third");
        Screenshot(picker, "version_picker");
        Click(picker, "btnSelect");
    });
    CompareToOtherFiling(workspace, first);

    // The picked filing's word comes first: 8 from "Third", then 6 from "First".
    EXPECT_THAT(Changes(), ElementsAre("8 6"));
}

}  // namespace
}  // namespace zq
