#pragma once

#include "filing/attachments.h"
#include "ui/filings/filing_page.h"
#include "ui/widgets/grid.h"

namespace zq {

class PopMenu;

/// The documents that go to ZEMB with the current filing.
class AttachmentsPage final : public FilingPage {
public:
    explicit AttachmentsPage(Workspace& workspace);

private:
    void Activate() override;
    void Refresh() override;
    void EnableButtons();
    void revattachmenu(PopMenu& menu);
    void revattachaccess(PopMenu& menu);

    /// Applies one of the rules for a single attachment to the current one.
    void Change(const std::function<bool(Desktop&, AttachmentKey)>& change);
    void Append();
    void Edit();
    void Open();

    Grid<ListedAttachment>* const grid;
    QPushButton* const btnAttach =
        MakeButton("btnAttach", "&Attach/Change File", [this] { Change(AttachFile); });
    QPushButton* const btnAdd = MakeButton("btnAdd", "A&ppend Additional Files", [this] { Append(); });
    QPushButton* const btnOpen = MakeButton("btnOpen", "Open (Vie&w) File", [this] { Open(); });
    QPushButton* const btnEdit = MakeButton("btnEdit", "&Edit", [this] { Edit(); });
    QPushButton* const btnRemove = MakeButton("btnRemove", "Remo&ve", [this] { Change(RemoveAttachment); });
};

}  // namespace zq
