/*
 * Puts changes into a filing as proposals and leaves the tariff's own rows alone. The revise, add
 * and cancel commands bring together a version or parent section and a filing chosen through
 * PickFiling, then hand both to one of the RevSect functions. When that succeeds, FilingChanged
 * makes the windows on the tariff read their histories again.
 */
#include "tariff/in_force.h"
#include "tariff/sections.h"
#include "tariff/title_page.h"
#include "ui/contents/contents_window.h"
#include "ui/editor/section_editor.h"

namespace zq {
namespace {

const Message kSectionAdded{"Revise Section", " Section has been added to revision", Icon::Information};

}  // namespace

std::optional<FilingOption> CONTENTS::PickFiling(PickerPlace place) {
    // An empty result means that no filing was chosen; the callers then stop without a message.
    return workspace.DoForm<SELECTREVISION>(tariff, FilingChoice::OpenToSections(), place);
}

void CONTENTS::TreeReviseSect() {
    if (!oTree1->Current()) {
        prompter.Tell({"No Section Selected", "   Please select a section to revise", Icon::Information});
    } else if (const auto version = VersionToRevise(desktop.Database(), Selected(), dCurrEffDate)) {
        // This version is found by the view date, whatever row the grid shows;
        // ReviseSelectedVersion starts from the grid row instead.
        Revise(*version, ApprovedRow::kTable, kSectionAdded);
    } else {
        prompter.Tell(SectionNotFoundMessage());
    }
}

void CONTENTS::ReviseSelectedVersion() {
    if (const auto version = gridSections->Current()) {
        // The row's own table goes along with it, since a record number means nothing without the
        // table it belongs to.
        Revise(*version, version->table, kSectionAdded);
    } else {
        prompter.Tell(SectionNotFoundMessage());
    }
}

void CONTENTS::TreeReviseTitlePage() {
    if (const auto page = EnsureTitlePage(desktop.Database(), tariff, dCurrEffDate)) {
        Revise(*page, ApprovedRow::kTable,
               {"Revise Title Page", " Title Page has been added to revision", Icon::Information});
    }
}

void CONTENTS::Revise(const SectionVersion& version, const QString& table, const Message& done) {
    const auto into = PickFiling();
    if (!into) {
        return;
    }
    if (const auto proposal = RevSectRevise(desktop, into->filing, into->letter, version, table)) {
        // Sent as soon as the proposal exists and before the editor opens, so the histories list
        // it even if the user leaves the editor without saving.
        Q_EMIT workspace.FilingChanged(into->filing);
        workspace.DoForm<EDSECTION>(*proposal, ProposedRow::kTable);
        prompter.Tell(done);
    }
}

void CONTENTS::TreeAddSect_Baselined() {
    ProposeUnder(oTree1->ParentOf(Selected().sect_id), NewSection::Section);
}

void CONTENTS::TreeAddSubSect_Baselined() {
    // Without this test an empty selection would pass parent 0 and propose a section at the top
    // level.
    if (oTree1->Current()) {
        ProposeUnder(Selected().sect_id, NewSection::Subsection);
    }
}

void CONTENTS::ProposeUnder(int parent, NewSection kind) {
    const auto into = PickFiling();
    if (!into) {
        return;
    }
    const auto inForce = SectGetEffRec(desktop.Database(), {tariff, parent}, dCurrEffDate);
    // Parent 0 is the top level and has no row of its own, so a missing row is an error only for
    // other parents. For the top level an empty ApprovedRow supplies the tree string and the
    // number.
    if (parent != 0 && !inForce) {
        prompter.Tell(SectionNotFoundMessage());
        return;
    }
    const ApprovedRow above = inForce.value_or(ApprovedRow());
    if (const auto proposal =
            RevSectAdd(desktop, kind, into->filing, into->letter, {parent, above.tree_str, above.sect_num})) {
        Q_EMIT workspace.FilingChanged(into->filing);
        workspace.DoForm<EDSECTION>(*proposal, ProposedRow::kTable);
    }
}

void CONTENTS::SectionCancel() {
    if (!oTree1->Current()) {
        prompter.Tell({"No Section Selected", "   Please select a section to cancel", Icon::Information});
        return;
    }
    // Does not count the section itself: one without subsections gives 0 and skips the question,
    // one with three is announced as affecting 3 others.
    const int others = oTree1->DescendantCount(Selected().sect_id);
    const QString question =
        QString(
            "   Note: Cancelling this section will also cancel all subsections.\n"
            "Currently, this will affect %1 other sections.\n\nDo you want to continnue?")
            .arg(others);
    // No and Cancel both end the command here.
    if (others > 0 && prompter.Ask({"Cancelling a Section", question, Icon::Question},
                                   Buttons::YesNoCancel) != Answer::Yes) {
        return;
    }
    // Looked up before the filing is picked, so that nobody chooses a filing for a section that
    // cannot be cancelled.
    const auto version = OpenEndedVersion(desktop.Database(), Selected());
    if (!version) {
        prompter.Tell(SectionNotFoundMessage());
        return;
    }
    const auto into = PickFiling(PickerPlace::Corner);
    // The order matters: into may be dereferenced only after it has been found to hold a filing.
    if (into && RevSectCancel(desktop, into->filing, into->letter, *version)) {
        Q_EMIT workspace.FilingChanged(into->filing);
        prompter.Tell({"Cancel Section", " Cancellation has been added to filing", Icon::Information});
    }
}

void CONTENTS::PasteIntoFiling() {
    if (const auto into = PickFiling()) {
        Paste(*into);
    }
}

}  // namespace zq
