/*
 * Shows a parsed notice in a window with Print and Close buttons. Open releases the windows of
 * this kind that exist before it builds the next, and the constructor reads the document, so an
 * Error thrown while reading is met in Open's try block.
 */
#include "ui/widgets/rich_text/notice_viewer.h"

#include "platform/os/error.h"
#include "platform/richtext/formats.h"
#include "ui/widgets/rich_text/printing.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {

SWNOTICE* SWNOTICE::Open(Workspace& workspace, const QByteArray& notice) {
    std::ranges::for_each(workspace.Forms<SWNOTICE>(), &baseform::Release);
    try {
        return workspace.Open<SWNOTICE>(notice);
    } catch (const Error& error) {
        // Errors not meant for the user go on to the caller, who must therefore expect both an
        // exception and a null result.
        if (!error.IsForTheUser()) {
            throw;
        }
        workspace.desktop.app.Write2Log("The notice cannot be shown: " + error.Text());
        workspace.desktop.prompter.Tell(
            {"Error loading Software Notice", "  Could not open Software Notice message", Icon::Information});
        return nullptr;
    }
}

SWNOTICE::SWNOTICE(Workspace& workspace, const QByteArray& notice)
    : base_form(workspace, "SWNOTICE", "System Message"), oTx(new TextSheet(TextSheet::View::Pane)) {
    oTx->setFocusPolicy(Qt::ClickFocus);
    Arrange(oTx,
            {MakeButton(
                 "btnPrint", "&Print", [this] { Print(); }, "print"),
             Gap(), btnClose},
            {690, 380});
    oTx->Show(ReadDocument(notice));
}

// PrintDocument tells the user about a failure itself, so only success is announced here.
void SWNOTICE::Print() {
    if (PrintDocument(workspace, oTx->Document(), "Vorpash SW Notice")) {
        prompter.Tell({"Software Notice", "Printing Complete", Icon::Information, std::chrono::seconds(3)});
    }
}

}  // namespace zq
