#include "filing/version_ledger.h"

#include <ranges>

#include "filing/filing_tags.h"
#include "framework/tags.h"

namespace zq {
namespace {

bool AddsItsSection(const QString& tags) {
    const QString operation = TagGet(kOperationTag, tags).trimmed();
    return operation == kAddedSection || operation == kAddedSubsection;
}

// A copy of a row inherits its operation, so a version may claim to add a section that was there before it.
bool BroughtTheSection(const ProposedRow& section, const Versions& others) {
    return AddsItsSection(section.misc_other) && std::ranges::none_of(others, [&](const DatedVersion& other) {
               return (other.rev_id <= section.revision_id || other.rev_id == section.linked_rev) &&
                      AddsItsSection(other.misc_other);
           });
}

}  // namespace

VersionLedger::VersionLedger(Container& database, TariffKey tariff) : database(database) {
    const auto keep = [this](DatedVersion&& version) {
        storedRetirements.emplace(version.recno, version.retired_date);
        if (!parents.contains(version.sect_id)) {
            parents.insert(version.sect_id, version.parent_id);
        }
        sections[version.sect_id].push_back(std::move(version));
    };
    database.ForEach<DatedVersion>(Of(tariff), keep, ApprovedRow::kTable);
}

void VersionLedger::Expect(const ProposedRow& section) {
    if (!parents.contains(section.sect_id)) {
        parents.insert(section.sect_id, section.parent_id);
    }
}

bool VersionLedger::RevisionSectAddApproved(const WithText<ProposedRow>& section) {
    Expect(section);
    const std::optional<DatedVersion> earlier = Extract(section);
    Versions& others = sections[section.sect_id];

    Record fields = ToRecord(section);
    fields.Set("rev_id", section.revision_id);
    fields.Set("tree_str", WholePath(parents, section.sect_id));
    auto version = FromRecord<DatedVersion>(fields);
    if (earlier) {
        version.retired_date = earlier->retired_date;
    }
    if (!earlier || earlier->effective_date != version.effective_date) {
        if (earlier) {
            CloseGap(*earlier, others);
        }
        FitIn(version, others);
    }
    fields.Set("retired_date", version.retired_date);

    if (earlier) {
        version.recno = earlier->recno;
        database.Update(ApprovedRow::kTable, AtRow(version.recno),
                        database.Fitting(ApprovedRow::kTable, fields));
    } else {
        version.recno = database.Insert(ApprovedRow::kTable, fields);
    }
    storedRetirements[version.recno] = version.retired_date;
    others.insert(std::ranges::upper_bound(others, version.recno, {}, &DatedVersion::recno), version);
    return !earlier;
}

void VersionLedger::RevisionSectDelApproved(const ProposedRow& section) {
    const std::optional<DatedVersion> removed = Extract(section);
    if (!removed) {
        return;
    }
    Versions& others = sections[section.sect_id];
    if (BroughtTheSection(section, others)) {
        RemoveBranch(section.sect_id);
    } else if (others.size() == 1) {
        others.front().retired_date = {};
    } else {
        CloseGap(*removed, others);
    }
}

void VersionLedger::RevisionSectCancel(const ProposedRow& section) {
    for (auto& [id, versions] : sections) {
        for (DatedVersion& version : versions) {
            if (version.retired_date.isNull() &&
                (id == section.sect_id || PathContains(version.tree_str, section.sect_id))) {
                version.retired_date = section.effective_date;
            }
        }
    }
}

void VersionLedger::Store() && {
    std::map<QDate, std::vector<RecNo>> redated;
    for (const auto& [id, versions] : sections) {
        for (const DatedVersion& version : versions) {
            if (storedRetirements.extract(version.recno).mapped() != version.retired_date) {
                redated[version.retired_date].push_back(version.recno);
            }
        }
    }
    for (const auto& [date, rows] : redated) {
        database.Update(ApprovedRow::kTable, Where::In("recno", rows), {{"retired_date", date}});
    }
    database.Delete(ApprovedRow::kTable, Where::In("recno", std::views::keys(storedRetirements)));
}

std::optional<DatedVersion> VersionLedger::Extract(const ProposedRow& section) {
    Versions& versions = sections[section.sect_id];
    const auto found = std::ranges::find_if(versions, [&](const DatedVersion& version) {
        return version.rev_id == section.revision_id && version.option_letter == section.option_letter;
    });
    if (found == versions.end()) {
        return std::nullopt;
    }
    DatedVersion version = std::move(*found);
    versions.erase(found);
    return version;
}

void VersionLedger::RemoveBranch(int sectionId) {
    for (auto& [id, versions] : sections) {
        std::erase_if(versions,
                      [&](const DatedVersion& version) { return PathContains(version.tree_str, sectionId); });
    }
}

}  // namespace zq
