/*
 * Lists the attachments of a filing and offers changes to them through buttons and two context
 * menus. EnableButtons decides what the filing's status and the current row allow, and the menus
 * take their own limits from the buttons. The commands that change something end with Announce,
 * whether or not the change succeeded.
 */
#include "ui/filings/attachments_page.h"

#include "filing/filing_guard.h"
#include "ui/filings/attachment_dialog.h"
#include "ui/widgets/pop_menu.h"

namespace zq {
namespace {

// The position of "Access" in the column list of MakeAttachmentGrid, counted from 0. Moving that
// column means changing this too.
constexpr int kAccessColumn = 2;
constexpr auto kPublic = "P";
constexpr std::pair<const char*, const char*> kAccessLevels[] = {
    {"Public", kPublic}, {"Public Non-Internet", "B"}, {"Privileged", "M"}, {"CEII", "X"}};

Grid<ListedAttachment>* MakeAttachmentGrid() {
    auto* grid = new Grid<ListedAttachment>("gridAttach", {{"Filename", 30, &ListedAttachment::inc_filename},
                                                           {"Comment", 0, &ListedAttachment::inc_comment},
                                                           {"Access", 22, &ListedAttachment::text_priv_cat}});
    // An empty QVariant leaves the cell to its default look, so only the font of required rows is
    // touched.
    grid->decorate = [grid](const ListedAttachment& row, int, int role) -> QVariant {
        if (role != Qt::FontRole || !row.r_isrequired) {
            return {};
        }
        QFont bold = grid->font();
        bold.setBold(true);
        return bold;
    };
    return grid;
}

// Rows are found by file id because their positions can change when the list is read again.
auto HasId(int file) {
    return [file](const ListedAttachment& row) { return row.file_id == file; };
}

}  // namespace

AttachmentsPage::AttachmentsPage(Workspace& workspace)
    : FilingPage(workspace, "Page2"), grid(MakeAttachmentGrid()) {
    QPushButton* btnRefresh = MakeButton(
        "btnRefreshAttachmentList", {}, [this] { Activate(); }, "refresh");
    Arrange({Labelled(HeadingLines()), MakeHeading("Bold Items are Required"), Grow(grid),
             Across({WithTip("Attaches (loads) a file for the selected item", btnAttach),
                     WithTip("Adds additional items besides the ZEMB-defined items", btnAdd),
                     WithTip("Open the selected Item (File must be re-attached to capture changes)", btnOpen),
                     WithTip("Edit the information on the selected item", btnEdit),
                     WithTip("Removes the selected Item", btnRemove), Gap(),
                     WithTip("Refresh List", btnRefresh)})});
    connect(grid, &basegrid::CurrentRowChanged, this, &AttachmentsPage::EnableButtons);
    SetPopMenu(grid, [this](PopMenu& menu) {
        // The column of the current cell chooses the menu: the access levels on "Access", the
        // general commands elsewhere.
        grid->currentIndex().column() == kAccessColumn ? revattachaccess(menu) : revattachmenu(menu);
    });
}

void AttachmentsPage::Activate() {
    grid->SetRows(ListAttachments(desktop.Database(), oRevRec.Filing()));
}

// Unlike Activate, this looks for the row that was current, by its id, after the list is read
// again. While the page is not active, nothing is read.
void AttachmentsPage::Refresh() {
    if (IsActive()) {
        grid->RefreshRows(ListAttachments(desktop.Database(), oRevRec.Filing()),
                          HasId(grid->Current().value_or(ListedAttachment()).file_id));
    }
}

// Adding needs only an unsent filing, and opening only a current row. Attaching needs both, and
// editing or removing also needs a row of the user's own.
void AttachmentsPage::EnableButtons() {
    const auto current = grid->Current();
    const bool unsent = IsUnsent(oRevRec.revision_status);
    btnAdd->setEnabled(unsent);
    btnOpen->setEnabled(current.has_value());
    btnAttach->setEnabled(unsent && current);
    btnEdit->setEnabled(unsent && current && current->IsUsersOwn());
    btnRemove->setEnabled(btnEdit->isEnabled());
}

void AttachmentsPage::revattachmenu(PopMenu& menu) {
    // btnAttach is enabled only with a current row, so `changeable` also guards the dereferences
    // in the waiver entry, which && reaches only when it is true.
    const bool changeable = btnAttach->isEnabled();
    menu.BarFor("Attach/Change File", btnAttach);
    menu.BarFor("Append Additional Items", btnAdd);
    menu.BarFor("Edit Description", btnEdit);
    menu.BarFor("Open (View) File", btnOpen);
    menu.Separator();
    menu.Bar(
        "Remove File Data", [this] { Change(RemoveAttachedFile); }, changeable);
    menu.BarFor("Remove Item", btnRemove);
    menu.Separator();
    menu.Bar(
        "Create Waiver Request", [this] { Change(AttachWaiverRequest); },
        changeable && !grid->Current()->IsUsersOwn() && grid->Current()->r_okwaive);
}

void AttachmentsPage::revattachaccess(PopMenu& menu) {
    // A forced access level on the current row disables the whole menu, including the entries that
    // act on all attachments.
    const bool offered = btnAttach->isEnabled() && !grid->Current()->accessForced;
    const auto forCurrent = [&](const QString& caption, const QString& access) {
        // The inner handlers copy `access` because they run after this method has returned. The
        // outer helpers may capture by reference, as they are used only within it.
        const auto set = [access](Desktop& on, AttachmentKey key) {
            return SetAttachmentAccess(on, key, access);
        };
        menu.Bar(
            caption, [this, set] { Change(set); }, offered);
    };
    const auto forAll = [&](const QString& caption, const QString& access) {
        const auto set = [this, access] {
            SetAllAttachmentAccess(desktop, oRevRec.Filing(), access);
            Announce();
        };
        menu.Bar(caption, set, offered);
    };
    for (const auto& [caption, access] : kAccessLevels) {
        forCurrent(caption, access);
    }
    menu.Separator();
    forCurrent("Clear", "");
    menu.Separator();
    forAll("Set all Public", kPublic);
    forAll("Clear All", "");
}

// value() throws when no row is current, so this may be offered only where btnAttach is enabled.
// The result of `change` is not used.
void AttachmentsPage::Change(const std::function<bool(Desktop&, AttachmentKey)>& change) {
    change(desktop, grid->Current().value().Key());
    Announce();
}

// The dialog adds the row first, and the file is attached to it afterwards. If that second step
// fails, the row stays without being taken back. Selecting waits until after Announce, because the
// new row has to be in the list to be found.
void AttachmentsPage::Append() {
    const auto added = workspace.DoForm<NEWATTACH>(oRevRec.Filing());
    if (added) {
        AttachFile(desktop, *added);
    }
    Announce();
    if (added) {
        grid->Select(HasId(added->file_id));
    }
}

void AttachmentsPage::Edit() {
    // An empty current row would make the dialog append instead of edit; btnEdit is disabled in
    // that case.
    workspace.DoForm<NEWATTACH>(oRevRec.Filing(), grid->Current());
    Announce();
}

void AttachmentsPage::Open() {
    OpenAttachedFile(desktop, grid->Current().value().Key());
}

}  // namespace zq
