#pragma once

#include <map>
#include <set>

#include "filing/dating.h"
#include "tariff/records.h"
#include "tariff/tree_paths.h"

namespace zq {

/// Keeps on the tariff's row the days from which ZEMB's standing acceptances of the filing's cancellations,
/// of the tariff or of its sections, end them, so that a later answer that takes back an acceptance leaves
/// them ended. An answer can take back only what it is about, so the filing is all that needs to be read.
/// Each day only ever moves earlier. The ledger also finds the ends that stand by the statuses of other
/// filings, such as those that a desktop of the previous release applied.
void KeepStandingEnds(Container& database, FilingKey filing);

/// The accepted versions of one tariff while ZEMB's decisions on sections are applied to them. It reads them
/// once and lives inside one transaction, which must call Store before it ends.
class VersionLedger {
public:
    VersionLedger(Container& database, TariffKey tariff);

    /// Notes the place of a section that is about to be accepted, so that its subsections get complete paths
    /// even when they come first.
    void Expect(const ProposedRow& section);

    /// Makes a proposed version an accepted one, or renews the one made earlier. True when that adds a row.
    bool RevisionSectAddApproved(const WithText<ProposedRow>& section);
    /// Takes the version out again, if it was ever accepted, and gives its days back to the version that it
    /// had superseded, if there is one.
    void RevisionSectDelApproved(const ProposedRow& section);
    /// Ends the section and its subsections on the row's effective date, whatever days their versions had
    /// after it.
    void RevisionSectCancel(const ProposedRow& section);

    /// Writes the removals and the changed retired dates. Nothing may follow it.
    void Store() &&;

private:
    /// Reads the versions among the rows that are not read yet.
    void Load(const Where& rows);
    /// The section's versions, read when first asked for: an answer reads only the sections it reaches.
    Versions& VersionsOf(int sectionId);
    /// Takes the section's version of this filing and option out of `sections`, but not out of the table.
    std::optional<DatedVersion> Extract(const ProposedRow& section);
    /// The first day on which neither the section nor any of its ancestors may be in force, if there is one.
    [[nodiscard]] std::optional<QDate> EndWithAncestors(int sectionId) const;

    Container& database;
    TariffKey tariff;
    std::map<int, Versions> sections;
    std::set<int> loaded;  ///< The sections whose versions have all been read.
    ParentLinks parents;
    std::map<RecNo, QDate> storedRetirements;  ///< Of every row that the table holds.
    std::optional<QDate> tariffEnd;            ///< Set by an accepted cancellation of the whole tariff.
    /// The days from which ZEMB's acceptances end sections, by section, kept or standing. A section that a
    /// rejection took out altogether has no versions left to carry its end, and may be accepted again.
    std::map<int, QDate> cancelled;
};

}  // namespace zq
