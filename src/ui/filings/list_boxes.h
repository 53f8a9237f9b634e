#pragma once

#include "filing/filing_lists.h"
#include "tariff/desktop.h"
#include "ui/widgets/grid.h"

// A list box with nothing to offer holds one row that says so. The id of that row is not positive.

namespace zq {

/// The filings of one tariff.
class listrevisions final : public Grid<FilingRow> {
public:
    explicit listrevisions(const QString& name);

    void GetRevisions(Desktop& desktop, TariffKey tariff, const FilingChoice& choice);
    [[nodiscard]] bool HasFilings() const { return !IsEmpty() && Rows().front().revision_id > 0; }
};

/// The sections that a filing can take from its associated filing. Several can be selected.
class listsections final : public Grid<ProposedRow> {
public:
    explicit listsections(const QString& name);

    void GetSections(Desktop& desktop, const FilingRow& filing);
    [[nodiscard]] bool HasSections() const { return !IsEmpty() && Rows().front().sect_id > 0; }
};

}  // namespace zq
