#include "outputs/filing_structure.h"

#include "outputs/filing_sections.h"
#include "tariff/in_force.h"
#include "tariff/tree_paths.h"

namespace zq {

std::vector<StructureRow> FilingStructure(Desktop& desktop, FilingKey filing) {
    Container& database = desktop.Database();

    std::vector<StructureRow> rows;
    ParentLinks parents;
    QSet<int> known;
    const auto add = [&](const SectionVersion& version, bool inFiling) {
        rows.push_back({version, inFiling});
        parents.insert(version.sect_id, version.parent_id);
        known.insert(version.sect_id);
    };
    for (const ProposedRow& proposal : SortedSectionsOf(database, filing)) {
        add(proposal, true);
    }
    // An ancestor that does not stand in the tariff in force today, below one out of force, is not shown as
    // part of it.
    const std::set<int> outOfPlace = OutOfPlaceOn(database, filing.tariff, desktop.clock.Today());
    // The list grows as it is walked, until every chain has reached its top.
    for (size_t row = 0; row < rows.size(); ++row) {
        if (const int parent = rows[row].parent_id; !known.contains(parent) && !outOfPlace.contains(parent)) {
            known.insert(parent);
            desktop.app.Write2Log(QString("Getting Parent section for: %1").arg(rows[row].sect_id));
            const Where inForce = Of(SectionKey{filing.tariff, parent}).And(InForceOn(desktop.clock.Today()));
            if (const auto version =
                    database.First<ApprovedRow>(inForce.OrderBy("effective_date, apply_ord DESC"))) {
                add(*version, false);
            }
        }
    }
    for (StructureRow& row : rows) {
        row.tree_str = WholePath(parents, row.sect_id);
    }
    std::ranges::stable_sort(rows, {}, &StructureRow::tree_str);
    return rows;
}

}  // namespace zq
