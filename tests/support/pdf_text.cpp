/*
 * Has `pdftotext` read the pages back; a document is first printed to a scratch file.
 */
#include "support/pdf_text.h"

#include "platform/os/files.h"
#include "platform/richtext/paginator.h"
#include "support/testing.h"

namespace zq {

QStringList PdfPages(const QString& path) {
    QStringList pages = RunTool("pdftotext", {"-layout", path, "-"}).split('\f');
    // A form feed ends each page, so "a\fb\f" splits into "a", "b" and an empty piece.
    pages.removeLast();
    for (QString& page : pages) {
        page = page.simplified();
    }
    return pages;
}

QStringList PdfPages(const RichDocument& document) {
    const ScratchFolder folder;
    WriteFile(folder.Path("document.pdf"), WritePdf(document));
    return PdfPages(folder.Path("document.pdf"));
}

}  // namespace zq
