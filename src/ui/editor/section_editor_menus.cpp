/*
 * Fills the three pop-up menus of the section editor from the state of the edit and the sheet.
 * Commands that change the text directly go through Editing, while others open a dialog or call
 * the editor's own methods. The file menu keeps its outcome in `imageId`, which reaches the
 * section's fields only when SaveData runs.
 */
#include "tariff/section_files.h"
#include "ui/editor/section_editor.h"
#include "ui/widgets/pop_menu.h"
#include "ui/widgets/rich_text/format_dialogs.h"
#include "ui/widgets/rich_text/text_commands.h"
#include "ui/widgets/rich_text/text_search.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {
namespace {

// The command is captured by value because the handler runs after this call has returned.
Handler Editing(TextSheet* sheet, const std::function<void(QTextCursor&)>& command) {
    return [sheet, command] {
        sheet->setFocus();
        sheet->Edit(command);
    };
}

}  // namespace

// No entry tests IsEditing here, since SetEditControls enables the button that opens this menu
// only while editing.
void EDSECTION::BuildFormatMenu(PopMenu& menu) {
    const qreal width = oTx->TextWidth();
    menu.Bar("Font", [this] { DoFontDialog(*oTx, app); });
    menu.Bar("Paragraph", [this] { DoParagraphDialog(*oTx, app); });
    menu.Separator();
    menu.Bar("Insert Table", Editing(oTx, [width](QTextCursor& cursor) { InsertTable(cursor, width); }));
    menu.Bar("Insert Column", Editing(oTx, [width](QTextCursor& cursor) { InsertColumn(cursor, width); }));
    menu.Bar("Insert Row", Editing(oTx, InsertRow));
    menu.Bar("Table Formatting", [this] { DoTableDialog(*oTx, app); });
    menu.Bar("Delete Column", Editing(oTx, DeleteColumns));
    menu.Bar("Delete Row", Editing(oTx, DeleteRows));
}

void EDSECTION::BuildTextMenu(PopMenu& menu) {
    const auto breakPage = [](QTextCursor& cursor) {
        // Inserting at a cursor replaces its selection. Dropping the selection first keeps the
        // selected text and puts the break at the caret.
        cursor.clearSelection();
        InsertPageBreak(cursor);
    };
    menu.Bar(
        "Copy", [this] { oTx->Copy(); }, oTx->Cursor().hasSelection());
    menu.Bar(
        "Paste", [this] { oTx->Paste(); }, IsEditing());
    menu.Separator();
    menu.Bar("Insert Page Break", Editing(oTx, breakPage), IsEditing());
    menu.Separator();
    menu.Bar(
        "Font", [this] { DoFontDialog(*oTx, app); }, IsEditing());
    menu.Bar(
        "Paragraph", [this] { DoParagraphDialog(*oTx, app); }, IsEditing());
    menu.Separator();
    menu.Bar("Find", [this] { DoSearch(*oTx, prompter); });
    menu.Bar(
        "Find && Replace", [this] { DoSearchReplace(*oTx, prompter); }, IsEditing());
    menu.Separator();
    menu.Bar(
        "Import", [this] { Import(); }, IsEditing());
    menu.Bar("Export", [this] { Export(); });
}

void EDSECTION::BuildFileMenu(PopMenu& menu) {
    // When no file is stored, AttachFile returns nothing, and the earlier file and the modified
    // mark stay as they are.
    const auto attach = [this] {
        if (const auto stored = edit.AttachFile()) {
            imageId = *stored;
            SetMadeMod(true);
            ShowStoredFile();
        }
    };
    // An `imageId` of 0 stands for no file, which also disables Remove and Open the next time the
    // menu is built.
    const auto remove = [this] {
        if (edit.RemoveFile(imageId)) {
            imageId = 0;
            SetMadeMod(true);
            ShowStoredFile();
        }
    };
    menu.Bar("&Attach Image File (grandfathered contract)", attach, IsEditing());
    menu.Bar("&Remove Image File", remove, IsEditing() && imageId > 0);
    menu.Separator();
    menu.Bar(
        "Open (View) File", [this] { SectImageFileView(desktop, tariff, imageId); }, imageId > 0);
}

}  // namespace zq
