#pragma once

#include "maintenance/program_run.h"
#include "ui/widgets/form_entry.h"
#include "ui/widgets/grid.h"

namespace zq {

/// Shows what each version of the program has brought, beginning at the newest.
class DISPVERINFO final : public base_form {
public:
    static constexpr auto kName = "DISPVERINFO";

    explicit DISPVERINFO(Workspace& workspace);

private:
    void Shown() override { grdVersions->scrollToBottom(); }

    Grid<ReleaseNote>* const grdVersions =
        new Grid<ReleaseNote>("grdVersions", {{"Version", 0, &ReleaseNote::ver_info}});
    QPlainTextEdit* const edNotes = MakeInfoEditBox("edNotes");
};

}  // namespace zq
