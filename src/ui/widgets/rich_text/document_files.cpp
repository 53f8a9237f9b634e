/*
 * Asks for a path, writes the document there under a progress notice, and turns failures meant for
 * the user into a message.
 */
#include "ui/widgets/rich_text/document_files.h"

#include "platform/os/error.h"

namespace zq {
namespace {

QString FilterFor(DocumentFormat format) {
    switch (format) {
        case DocumentFormat::Pdf:
            return "PDF Files (*.pdf)";
        case DocumentFormat::Html:
            return "HTML Documents (*.html)";
        default:
            return "Word Documents (*.doc)";
    }
}

}  // namespace

std::optional<QString> SaveDocumentAs(Prompter& prompter, const RichDocument& document, DocumentFormat format,
                                      const QString& start) {
    const auto path = prompter.PickFileToSave({"Save As", start, FilterFor(format)});
    if (!path) {
        return std::nullopt;
    }
    try {
        // Lives only inside the try block, so it is gone before the handler shows its message.
        const ScopedProgress progress(prompter, "Saving the document...");
        SaveDocument(document, *path, format);
        return path;
    } catch (const Error& error) {
        // Other errors go on to the caller, so an empty result means just a cancel or a failure
        // already told.
        if (!error.IsForTheUser()) {
            throw;
        }
        prompter.Tell({"Document Not Saved", error.Text(), Icon::Stop});
        return std::nullopt;
    }
}

}  // namespace zq
