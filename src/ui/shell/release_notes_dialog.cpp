#include "ui/shell/release_notes_dialog.h"

namespace zq {
namespace {

constexpr auto kTip = "Other information about Version releases";

const Message kOtherNotes{"Other Release Notes",
                          "   The version release information displayed is mainly for\n"
                          "application-type changes. In many cases, only lookup codes\n"
                          "or ancillary data is distributed in an automatic update.\n"
                          "Those updates may not be reflected in the listed release notes\n",
                          Icon::Information};

}  // namespace

DISPVERINFO::DISPVERINFO(Workspace& workspace) : base_form(workspace, kName, "Version Release Information") {
    Arrange(Panes(Qt::Horizontal, {Grow(grdVersions, 1), Grow(edNotes, 2)}),
            {WithTip(kTip, MakeButton("btnOther", "&Other...", [this] { prompter.Tell(kOtherNotes); })),
             Gap(), WithTip(kTip, MakeCloseButton())},
            {720, 400});
    grdVersions->SetSortable(false);
    connect(grdVersions, &basegrid::CurrentRowChanged, this,
            [this] { edNotes->setPlainText(grdVersions->Current().value_or(ReleaseNote()).ver_notes); });

    const std::vector<ReleaseNote> notes = ReleaseNotes(app);
    grdVersions->SetRows(notes);
    grdVersions->Select([&](const ReleaseNote& note) { return note.recno == notes.back().recno; });
}

}  // namespace zq
