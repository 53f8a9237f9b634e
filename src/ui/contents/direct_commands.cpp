/*
 * Carries out changes that go straight into the tariff's own rows, without a filing. Commands on
 * an existing section first ask StoredSelection whether the selected node still has its row, since
 * the tree may be older than the database. After a change to the set of sections, their numbers or
 * their dates, SectionsChanged makes the windows on this tariff refresh themselves.
 */
#include "tariff/section_items.h"
#include "tariff/sections.h"
#include "tariff/tariffs.h"
#include "tariff/title_page.h"
#include "ui/contents/contents_window.h"
#include "ui/contents/section_popups.h"
#include "ui/editor/section_editor.h"

namespace zq {

std::optional<ApprovedRow> CONTENTS::StoredSelection() {
    const auto shown = oTree1->Current();
    if (!shown) {
        return std::nullopt;
    }
    const auto versions = AcceptedVersions(desktop.Database(), Selected());
    // By row, since the ids of a deleted tariff and of its sections are given out again.
    if (std::ranges::find(versions, shown->recno, &ApprovedRow::recno) == versions.end()) {
        prompter.Tell(SectionNotFoundMessage());
        oTree1->Remove(shown->sect_id);
        return std::nullopt;
    }
    // The search above only proves that the node still stands for the same section, and that the
    // list is not empty. The row returned is the first in the list, which need not be the one the
    // node shows.
    return versions.front();
}

void CONTENTS::TreeEditSect() {
    if (const auto version = StoredSelection()) {
        workspace.DoForm<EDSECTION>(version->recno, ApprovedRow::kTable);
    }
}

void CONTENTS::TreeAddSect() {
    // A section at the same level is a child of the selected node's parent, so both add commands
    // end in AddUnder.
    AddUnder(oTree1->ParentOf(Selected().sect_id));
}

void CONTENTS::TreeAddSubSect() {
    // The new section would lie one level below the selected one, so a node already at nMaxLevel
    // cannot take it.
    if (oTree1->LevelOf(Selected().sect_id) >= ZEMBTARIFF::nMaxLevel) {
        prompter.Tell(
            {"Cannot add Sub-section",
             "The maximum levels allowed has been reached. Cannot add additional \nsub-section levels.",
             Icon::Stop});
    } else if (oTree1->Current()) {
        AddUnder(Selected().sect_id);
    }
}

void CONTENTS::AddUnder(int parent) {
    if (const auto section = workspace.DoForm<SECTNAME>(SectionKey{tariff, parent})) {
        // The new node is added and selected before the signal, so the refresh that follows
        // already shows its history. A cancelled form returns nothing, and the tree stays as it
        // was.
        oTree1->AddSectID(*section);
        oTree1->Select(section->sect_id);
        Q_EMIT workspace.SectionsChanged(tariff);
        workspace.DoForm<EDSECTION>(section->recno, ApprovedRow::kTable);
    }
}

void CONTENTS::TreeDeleteItem() {
    if (!StoredSelection()) {
        return;
    }
    // Noted now because Selected() reads the tree, and Remove takes this node out of it.
    const SectionKey section = Selected();
    const QString question = QString(
                                 "   This deletion will remove the selected item as well as all\n"
                                 "subsections - %1 sections will be deleted\n\n"
                                 "Are you sure you want to Delete?\n\n"
                                 "          Click \"Yes\" to delete\n"
                                 "          Click \"No\" to cancel")
                                 .arg(SubtreeSize(desktop.Database(), section));
    // SectionDelete runs only after a Yes, and the node goes only if the deletion succeeded, so
    // the tree does not drop a section that the database still holds.
    if (prompter.Confirm({"Deleting Sections", question, Icon::Question}, Answer::No) &&
        SectionDelete(desktop, section)) {
        oTree1->Remove(section.sect_id);
        Q_EMIT workspace.SectionsChanged(tariff);
    }
}

void CONTENTS::TreeSetEffDate() {
    // Even a run that the user gives up on may have dated some sections.
    workspace.DoForm<POPSETNONBASEEFFDATE>(tariff);
    Q_EMIT workspace.SectionsChanged(tariff);
}

void CONTENTS::Renumber() {
    if (!StoredSelection()) {
        return;
    }
    const SectionKey section = Selected();
    const QString number =
        GetSectTitle(desktop.Database(), ApprovedRow::kTable, {section}, SectionItem::Number);
    if (workspace.DoForm<POPNEWSECTNUM>(section, number)) {
        Q_EMIT workspace.SectionsChanged(tariff);
        // Selected after the signal, whose handler has refreshed the tree by then.
        oTree1->Select(section.sect_id);
    }
}

void CONTENTS::BumpNumbers() {
    // StoredSelection comes first because it may remove the node; the siblings are gathered only
    // from a node that is still there.
    if (StoredSelection() &&
        workspace.DoForm<POPBUMPSECTNUM>(tariff, oTree1->WithLaterSiblings(Selected().sect_id))) {
        Q_EMIT workspace.SectionsChanged(tariff);
    }
}

void CONTENTS::TreeEditTitlePage() {
    // There can be no page for more than one reason; the message appears only if the tariff can no
    // longer be edited in place.
    if (const auto page = EnsureTitlePage(desktop.Database(), tariff)) {
        workspace.DoForm<EDSECTION>(page->recno, ApprovedRow::kTable);
    } else if (!IsEditedInPlace(desktop.Database(), tariff)) {
        prompter.Tell(NoLongerEditableMessage());
    }
}

}  // namespace zq
