#pragma once

#include "filing/filing_copy.h"
#include "ui/widgets/form_entry.h"
#include "ui/widgets/grid.h"

namespace zq {

/// Copies a filing into its own tariff or another one.
class POPCOPYREV final : public form_entry {
public:
    static constexpr auto kName = "POPCOPYREV";

    POPCOPYREV(Workspace& workspace, const FilingRow& original);

    [[nodiscard]] FilingKey Result() const { return copy; }

private:
    void Copy();

    const FilingKey source;
    FilingKey copy;
    Grid<CopyTarget>* const basegrid1;
};

}  // namespace zq
