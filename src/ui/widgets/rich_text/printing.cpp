#include "ui/widgets/rich_text/printing.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/richtext/paginator.h"
#include "ui/widgets/window_prompter.h"
#include "ui/widgets/workspace.h"

namespace zq {
namespace {

constexpr auto kNotPrinted = "Printing Failed";

/// Without any printer Qt falls back on a PDF file that has no name.
bool HasDestination(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat ? !printer.outputFileName().isEmpty()
                                                         : printer.isValid();
}

}  // namespace

void PrinterSetup(Workspace& workspace) {
    QPrintDialog dialog(&workspace.Printer(), FrontWindow());
    dialog.setWindowTitle("Printer Setup");
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    // Qt's own dialog, where the system has none, labels its OK button "Print"; nothing is printed here.
    for (auto* buttons : dialog.findChildren<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
            ok->setText("OK");
        }
    }
    dialog.exec();
}

bool PrintDocument(Workspace& workspace, const RichDocument& document, const QString& jobName) {
    Prompter& prompter = workspace.desktop.prompter;
    QPrinter& printer = workspace.Printer();
    if (!HasDestination(printer)) {
        prompter.Tell({kNotPrinted,
                       "No printer is available.\nChoose one under File, Printer Setup, and print again.",
                       Icon::Stop});
        return false;
    }
    printer.setDocName(jobName);
    printer.setCopyCount(1);
    return CatchOutside(
        [&] {
            const ScopedProgress progress(prompter, "Printing...");
            if (printer.outputFormat() == QPrinter::PdfFormat) {
                // The printer's own file would keep silent about a write that failed, on a full disk say, and
                // leave a torn file in the place of an earlier one.
                WriteFile(printer.outputFileName(), WritePdf(document, jobName));
            } else {
                Paginator(document).Print(printer);
            }
        },
        [&](const Error& error) {
            prompter.Tell({kNotPrinted, error.Text(), Icon::Stop});
        });
}

}  // namespace zq
