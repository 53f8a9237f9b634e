/*
 * Builds the three menus of the contents window and carries out their commands for viewing,
 * copying, pasting and jumping. Two menus act on the section selected in the tree, the third on
 * the version selected in the grid. Views from the tree look up the version in force on
 * dCurrEffDate, while those from the grid open the very row that was picked. Paste serves both the
 * contents themselves and a filing, and the revision number of its target tells which. The bars'
 * lambdas hold the window's pointer, so the window must outlive the menu.
 */
#include "tariff/in_force.h"
#include "tariff/section_items.h"
#include "tariff/sections.h"
#include "tariff/title_page.h"
#include "ui/contents/contents_window.h"
#include "ui/contents/paste_popup.h"
#include "ui/contents/section_popups.h"
#include "ui/editor/section_editor.h"
#include "ui/filings/filings_window.h"
#include "ui/widgets/pop_menu.h"

namespace zq {

// For a tariff whose sections are changed directly: it offers editing, deleting and renumbering,
// with no filing to carry the change.
void CONTENTS::nonbase_content(PopMenu& menu) {
    menu.Bar("Edit Section", [this] { TreeEditSect(); });
    menu.Bar("Add Section", [this] { TreeAddSect(); });
    menu.Bar("Add Subsection", [this] { TreeAddSubSect(); });
    menu.Bar("View Section", [this] { TreeViewSect(); });
    menu.Separator();
    menu.Bar("Delete Section", [this] { TreeDeleteItem(); });
    menu.Separator();
    menu.Bar("Jump to Section", [this] { JumpToSection(); });
    menu.Separator();
    menu.Bar("Set Effective Date for all Sections", [this] { TreeSetEffDate(); });
    menu.Bar("Renumber Section", [this] { Renumber(); });
    menu.Bar("Bump Section Numbers", [this] { BumpNumbers(); });
    menu.Separator();
    AddCopyBars(menu);
    // Revision 0 stands for no filing, so Paste adds the sections to the contents themselves.
    const auto paste = [this] { Paste({{tariff, 0}}); };
    // Paste reads the clipboard without asking whether it is filled, so the bar is told here, as
    // the menu is built, whether there is anything to paste.
    menu.Bar("Paste Section(s)", paste, desktop.context.clipboard.has_value());
    menu.Separator();
    menu.Bar("Edit Title page", [this] { TreeEditTitlePage(); });
    menu.Bar("View Title page", [this] { TreeViewTitlePage(); });
    menu.Separator();
    menu.Bar("Resort Contents", [this] { oTree1->Sort(); });
}

// For a tariff whose sections change through filings: revising and cancelling take the place of
// editing and deleting, and a paste goes into a revision.
void CONTENTS::base_content(PopMenu& menu) {
    menu.Bar("View Section", [this] { TreeViewSect(); });
    menu.Bar("Revise Section (current effective)", [this] { TreeReviseSect(); });
    menu.Bar("Add Section", [this] { TreeAddSect_Baselined(); });
    menu.Bar("Add Subsection", [this] { TreeAddSubSect_Baselined(); });
    menu.Bar("Cancel Section", [this] { SectionCancel(); });
    menu.Separator();
    menu.Bar("Jump to Section", [this] { JumpToSection(); });
    menu.Separator();
    AddCopyBars(menu);
    const auto paste = [this] { PasteIntoFiling(); };
    menu.Bar("Paste Section(s) (Into Revision)", paste, desktop.context.clipboard.has_value());
    menu.Separator();
    menu.Bar("Revise Title page", [this] { TreeReviseTitlePage(); });
    menu.Bar("View Title page", [this] { TreeViewTitlePage(); });
    menu.Separator();
    menu.Bar("Resort Contents", [this] { oTree1->Sort(); });
}

void CONTENTS::sect_hist(PopMenu& menu) {
    menu.Bar("View Section", [this] { ViewSelectedVersion(); });
    menu.Bar("Revise Section (selected)", [this] { ReviseSelectedVersion(); });
    menu.Separator();
    menu.Bar("Jump to Filing", [this] { JumpToFiling(); });
    menu.Separator();
    menu.Bar("Clear Sort Order", [this] { gridSections->ResetHeaderBackground(); });
}

void CONTENTS::AddCopyBars(PopMenu& menu) {
    menu.Bar("Copy Section", [this] { Copy(false); });
    menu.Bar("Copy Section with Sub-Sections", [this] { Copy(true); });
}

void CONTENTS::TreeViewSect() {
    if (!oTree1->Current()) {
        return;
    }
    // The section may have several versions, or none on the day shown, so the one in force is
    // looked up and the tree's row serves only to name the section.
    if (const auto version = SectGetEffRec(desktop.Database(), Selected(), dCurrEffDate)) {
        workspace.DoForm<EDSECTION>(version->recno, ApprovedRow::kTable, EditorMode::View);
    } else {
        prompter.Tell(SectionNotFoundMessage());
    }
}

void CONTENTS::TreeViewTitlePage() {
    // Lasts until the method returns, and so spans the opening of the editor as well as the
    // search.
    const ScopedProgress progress(prompter, "Retrieving Title Page");
    // Searches without EnsureTitlePage, so that viewing never adds a page to the tariff.
    if (const auto page = TitlePageInForce(desktop.Database(), tariff, dCurrEffDate)) {
        workspace.DoForm<EDSECTION>(page->recno, ApprovedRow::kTable, EditorMode::View);
    } else {
        prompter.Tell({"Process Cancelled", "   Title Page not yet created", Icon::Stop});
    }
}

void CONTENTS::JumpToSection() {
    workspace.DoForm<POPJUMP2SECTION>(tariff, *oTree1);
}

void CONTENTS::Copy(bool withSubsections) {
    if (const auto version = oTree1->Current()) {
        // Keeps the section's key, label and day but none of its rows. The day goes along so that
        // the copy stays tied to the one shown when it was made, even if dCurrEffDate changes
        // before the paste.
        desktop.context.SectionSetCopy({Selected(), withSubsections, SectionLabel(*version), dCurrEffDate});
    }
}

void CONTENTS::Paste(const FilingOption& into) {
    // May be null when nothing is selected; the paste then goes to the top level.
    const auto version = oTree1->Current();
    const SectionKey at = Selected();
    // The level is never less than 1, the top level, whatever the tree gives for a section it does
    // not hold.
    const PasteTarget target{at, oTree1->ParentOf(at.sect_id), std::max(oTree1->LevelOf(at.sect_id), 1),
                             into.filing.revision_id, into.letter};
    const auto pasted = workspace.DoForm<POPPASTESECTIONS>(*desktop.context.clipboard, target,
                                                           version ? SectionLabel(*version) : "(top level)");
    // Without a result from the popup the tree stays as it is and no signal goes out.
    if (!pasted) {
        return;
    }
    // Sections pasted into a filing are not part of the contents yet, so the tree is left alone
    // and only the change of the filing is announced.
    if (into.filing.revision_id != 0) {
        Q_EMIT workspace.FilingChanged(into.filing);
        return;
    }
    // The rows have to be in the tree before the selection below, which may fall on one of them.
    for (const ApprovedRow& section : *pasted) {
        oTree1->AddSectID(section);
    }
    Q_EMIT workspace.SectionsChanged(tariff);
    // Returns to the row that was selected, or goes to the first pasted section when there was
    // none; front() needs the popup's result to hold at least one.
    oTree1->Select(version ? at.sect_id : pasted->front().sect_id);
}

void CONTENTS::JumpToFiling() {
    if (const auto version = gridSections->Current()) {
        // The version gives only the revision, so the window's tariff completes the key of the
        // filing.
        RevisionJump2Filing(workspace, {tariff, version->rev_id});
    }
}

void CONTENTS::ViewSelectedVersion() {
    const auto version = gridSections->Current();
    if (!version) {
        return;
    }
    // A version accepted again for another day is a new row, and the grid may still show the one it replaced.
    if (desktop.Database().Exists(version->table, AtRow(version->recno))) {
        // A record number means something only within its table, which the version names itself,
        // so both go to the editor.
        workspace.DoForm<EDSECTION>(version->recno, version->table, EditorMode::View);
    } else {
        prompter.Tell(VersionGoneMessage());
    }
}

}  // namespace zq
