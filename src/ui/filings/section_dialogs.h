#pragma once

#include "ui/filings/list_boxes.h"
#include "ui/widgets/date_box.h"
#include "ui/widgets/form_entry.h"

namespace zq {

/// Proposes one effective date for several sections of a filing.
class POPSETEFFDATE final : public form_entry {
public:
    static constexpr auto kName = "POPSETEFFDATE";

    POPSETEFFDATE(Workspace& workspace, const FilingRow& filing, std::vector<ProposedRow> sections);

private:
    void Set();

    const FilingRow filing;
    const std::vector<ProposedRow> sections;
    DateBox* const txtEffDate = new DateBox("txtEffDate");
};

/// Picks the sections that a filing takes up from its associated filing.
class SELECTREVSECTS final : public form_entry {
public:
    static constexpr auto kName = "SELECTREVSECTS";

    SELECTREVSECTS(Workspace& workspace, const FilingRow& filing);

    [[nodiscard]] std::vector<ProposedRow> Result() const { return listsections1->Selected(); }

private:
    void Select();

    listsections* const listsections1 = new listsections("listsections1");
};

}  // namespace zq
