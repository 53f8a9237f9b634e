/*
 * Shows a document in an editable page view, with buttons to print it or save it in three formats.
 * Open first releases previews with the same caption, then builds the form, whose constructor
 * moves the document into the sheet. Saving and printing read the sheet's document, so they
 * include what the user has touched up.
 */
#include "ui/widgets/rich_text/document_preview.h"

#include "ui/widgets/look.h"
#include "ui/widgets/rich_text/document_files.h"
#include "ui/widgets/rich_text/printing.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {

DocumentPreview* DocumentPreview::Open(Workspace& workspace, TariffKey tariff, const PreviewKind& kind,
                                       const QString& caption, RichDocument document) {
    for (DocumentPreview* earlier : workspace.Forms<DocumentPreview>()) {
        if (earlier->windowTitle() == caption) {
            earlier->Release();
        }
    }
    const ScopedProgress progress(workspace.desktop.prompter, "Laying out the pages...");
    return workspace.Open<DocumentPreview>(tariff, kind, caption, std::move(document));
}

DocumentPreview::DocumentPreview(Workspace& workspace, TariffKey tariff, const PreviewKind& kind,
                                 const QString& caption, RichDocument document)
    : form_entry(workspace, tariff, kind.name, caption),
      oTx(new TextSheet(TextSheet::View::Pages, TextSheet::EditMode::Editable)),
      kind(kind) {
    lSavePosition = true;
    lAlwaysCentred = true;
    infoEdit->setToolTip({});
    // Connected before Show, so that signals sent while the document is put in reach the page
    // label too.
    connect(oTx, &TextSheet::ViewChanged, this, &DocumentPreview::ShowPageNumber);
    TellWhatPastesLeaveOut(*oTx, prompter);
    oTx->Show(std::move(document));

    // Editing is frozen before the save dialog opens, so also when the user then cancels.
    const auto savePdf = [this] {
        oTx->SetEditMode(TextSheet::EditMode::Frozen);
        SaveAs(DocumentFormat::Pdf, ".pdf", "PDF Creation Complete");
    };
    // The constructor's parameters have the same names as these members and are gone when a button
    // is pressed, hence `this->`.
    const auto print = [this] { PrintDocument(this->workspace, oTx->Document(), this->kind.jobName); };
    Arrange(oTx,
            {MakeButton("btnPDF", "P&DF", savePdf), MakeButton("btnPrint", "&Print", print, "print"),
             MakeButton("btnWord", "MS &Word",
                        [this] { SaveAs(DocumentFormat::Word, ".doc", "Word Document Saved"); }),
             MakeButton("btnHTML", "HT&ML",
                        [this] { SaveAs(DocumentFormat::Html, ".html", "HTML Document Saved"); }),
             Gap(), lblPage, Gap(), MakeCloseButton("&Close")},
            {oTx->sizeHint().width() + 2 * kWindowMargin, 560});
}

void DocumentPreview::SaveAs(DocumentFormat format, const QString& extension, const QString& done) {
    // A tariff's preview proposes "Tariff.pdf" for PDF. A cancel or a failure already reported
    // gives no path, and so no message here.
    if (SaveDocumentAs(prompter, oTx->Document(), format, kind.fileName + extension)) {
        prompter.Tell({"Process Complete", done, Icon::Information});
    }
}

void DocumentPreview::ShowPageNumber() {
    lblPage->setText(QString("Page %1 of %2").arg(oTx->PageInView()).arg(oTx->PageCount()));
}

}  // namespace zq
