#include "filing/version_ledger.h"

#include <ranges>
#include <set>

#include "filing/filing_tags.h"
#include "framework/date_text.h"
#include "framework/tags.h"
#include "tariff/filing_types.h"
#include "tariff/statuses.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

struct ParentLink : Row {
    int sect_id = 0;
    int parent_id = 0;

    ZQ_FIELDS(sect_id, parent_id);
};

/// As much of a filed section as tells whether it ends the section, and from when.
struct Cancellation : Row {
    int sect_id = 0;
    QString sect_rev_type;
    QDate effective_date;

    ZQ_FIELDS(sect_id, sect_rev_type, effective_date);
};

// A cancellation leaves every version of a section with a retired date, and nothing that follows gives one
// back an open end. So a section of which no version is open has ended, on the latest of those dates. A
// version that never stood tells nothing: dated after every other had retired, it retires on the first one's
// start.
std::optional<QDate> EndOfEveryVersion(const Versions& versions) {
    if (versions.empty() ||
        std::ranges::any_of(versions, [](const auto& each) { return each.retired_date.isNull(); })) {
        return std::nullopt;
    }
    std::optional<QDate> end;
    for (const DatedVersion& version : versions) {
        if (version.effective_date.isNull() || version.retired_date > version.effective_date) {
            end = end ? std::max(*end, version.retired_date) : version.retired_date;
        }
    }
    return end;
}

std::optional<QDate> Earlier(std::optional<QDate> one, std::optional<QDate> other) {
    return one && other ? std::min(*one, *other) : one ? one : other;
}

/// The day from which a cancellation of the whole tariff that ZEMB has accepted ends it, as long as the
/// filing's status tells of the acceptance.
std::optional<QDate> StandingTariffEnd(Container& database, const Where& filings) {
    const FilingTypes types(database);
    std::optional<QDate> end;
    database.ForEach<FilingRow>(filings, [&](const FilingRow& filing) {
        const QDate day = ParseDate(TagGet(kCancelDateTag, filing.misc_other));
        if (types.IsCancelRevision(filing.submission_type) && day.isValid() &&
            (filing.revision_status == StatusCode::Accepted ||
             filing.ZEMB_response.contains("ACCEPTED", Qt::CaseInsensitive))) {
            end = Earlier(end, day);
        }
    });
    return end;
}

/// The cancellations of sections that ZEMB has accepted and that have been applied, by section, as long as
/// their rows' statuses tell of the acceptance.
std::map<int, QDate> StandingSectionEnds(Container& database, const Where& filings) {
    std::map<int, QDate> ends;
    const Where standing =
        filings.And("sect_status IN (?, ?)", StatusCode::Accepted, StatusCode::ConditionallyAccepted)
            .And("ifnull(fielddone, '') <> ''");
    database.ForEach<Cancellation>(
        standing,
        [&](const Cancellation& row) {
            if (ProposedRow::Cancels(row.sect_rev_type) && row.effective_date.isValid()) {
                const auto [end, added] = ends.try_emplace(row.sect_id, row.effective_date);
                end->second = std::min(end->second, row.effective_date);
            }
        },
        ProposedRow::kTable);
    return ends;
}

/// The ends that the tariff's row keeps. Whatever in them cannot be read is left out.
struct KeptEnds {
    std::optional<QDate> tariff;
    std::map<int, QDate> sections;

    explicit KeptEnds(const QString& tags) {
        if (const QDate day = QDate::fromString(TagGet(kTariffEndedTag, tags).trimmed(), Qt::ISODate);
            day.isValid()) {
            tariff = day;
        }
        for (const QString& entry : TagGet(kSectionsEndedTag, tags).split(' ', Qt::SkipEmptyParts)) {
            bool isNumber = false;
            const int id = entry.section(':', 0, 0).toInt(&isNumber);
            const QDate day = QDate::fromString(entry.section(':', 1), Qt::ISODate);
            if (isNumber && id > 0 && day.isValid()) {
                Add(id, day);
            }
        }
    }

    void Add(int section, QDate day) {
        const auto [end, added] = sections.try_emplace(section, day);
        end->second = std::min(end->second, day);
    }

    [[nodiscard]] QString Written(QString tags) const {
        QStringList entries;
        for (const auto& [id, day] : sections) {
            entries << QString("%1:%2").arg(id).arg(day.toString(Qt::ISODate));
        }
        // Ends only ever become earlier, so a tag without a value has nothing to keep and is not written.
        const auto put = [&](const char* tag, const QString& value) {
            if (!value.isEmpty() || !TagGet(tag, tags).isEmpty()) {
                tags = TagAdd(tag, value, tags);
            }
        };
        put(kTariffEndedTag, tariff ? tariff->toString(Qt::ISODate) : QString());
        put(kSectionsEndedTag, entries.join(' '));
        return tags;
    }
};

/// The ends that the tariff's row keeps, with those of the acceptances that stand now.
KeptEnds AllEnds(Container& database, const Where& filings, const QString& tags) {
    KeptEnds ends(tags);
    ends.tariff = Earlier(ends.tariff, StandingTariffEnd(database, filings));
    for (const auto& [id, day] : StandingSectionEnds(database, filings)) {
        ends.Add(id, day);
    }
    return ends;
}

}  // namespace

void KeepStandingEnds(Container& database, FilingKey filing) {
    const auto row = database.First<TariffRow>(Of(filing.tariff));
    if (!row) {
        return;
    }
    if (const QString tags = AllEnds(database, Of(filing), row->misc_other).Written(row->misc_other);
        tags != row->misc_other) {
        database.Update(TariffRow::kTable, Of(filing.tariff), {{"misc_other", tags}});
    }
}

VersionLedger::VersionLedger(Container& database, TariffKey tariff) : database(database), tariff(tariff) {
    KeptEnds ends =
        AllEnds(database, Of(tariff), database.First<TariffRow>(Of(tariff)).value_or(TariffRow()).misc_other);
    tariffEnd = ends.tariff;
    cancelled = std::move(ends.sections);
}

void VersionLedger::Load(const Where& rows) {
    std::set<int> added;
    database.ForEach<DatedVersion>(
        rows,
        [&](DatedVersion&& version) {
            // What is read again keeps what this answer has made of it so far.
            if (!storedRetirements.emplace(version.recno, version.retired_date).second) {
                return;
            }
            if (!parents.contains(version.sect_id)) {
                parents.insert(version.sect_id, version.parent_id);
            }
            added.insert(version.sect_id);
            sections[version.sect_id].push_back(std::move(version));
        },
        ApprovedRow::kTable);
    // Rows are added as versions are accepted, so their order is the order of acceptance, which decides
    // between versions of one day.
    for (const int id : added) {
        std::ranges::sort(sections[id], {}, &DatedVersion::recno);
    }
}

Versions& VersionLedger::VersionsOf(int sectionId) {
    if (loaded.insert(sectionId).second) {
        Load(Of(tariff).And("sect_id = ?", sectionId));
    }
    return sections[sectionId];
}

void VersionLedger::Expect(const ProposedRow& section) {
    VersionsOf(section.sect_id);
    if (!parents.contains(section.sect_id)) {
        parents.insert(section.sect_id, section.parent_id);
    }
    // A section that a rejection took out, or that is not accepted yet, has no versions to tell its parent,
    // but it is still the parent of what filings built below it, and an end of an ancestor reaches down
    // through it. Its filings know its place. It may stand anywhere above: the walk goes on through the
    // sections that have versions, and the count ends it should damaged data hold a cycle. Of the tariff,
    // only the sections on the way are read.
    int above = section.parent_id;
    for (qsizetype steps = 0; above != 0 && steps <= parents.size(); ++steps) {
        VersionsOf(above);
        if (const auto known = parents.constFind(above); known != parents.cend()) {
            above = *known;
        } else if (const auto link = database.First<ParentLink>(Of(tariff).And("sect_id = ?", above),
                                                                ProposedRow::kTable)) {
            parents.insert(above, link->parent_id);
            above = link->parent_id;
        } else {
            break;
        }
    }
}

bool VersionLedger::RevisionSectAddApproved(const WithText<ProposedRow>& section) {
    Expect(section);
    const std::optional<QDate> end = EndWithAncestors(section.sect_id);
    const std::optional<DatedVersion> earlier = Extract(section);
    Versions& others = VersionsOf(section.sect_id);

    Record fields = ToRecord(section);
    fields.Set("rev_id", section.revision_id);
    // The title page stands outside the tree, whatever ZEMB's copy of it says.
    fields.Set("tree_str", section.IsTitlePage() ? QString() : WholePath(parents, section.sect_id));
    auto version = FromRecord<DatedVersion>(fields);
    // Given again for its day, a version keeps its days and its place. For another day it is accepted anew:
    // it gives back the days it had and comes after every version accepted so far.
    const bool renewed = earlier && earlier->effective_date == version.effective_date;
    if (earlier) {
        version.retired_date = earlier->retired_date;
    }
    if (!renewed) {
        if (earlier) {
            CloseGap(*earlier, others);
        }
        FitIn(version, others);
    }
    // A version dated before all others runs up to the first of them, which may lie after the end.
    if (end && (version.retired_date.isNull() || version.retired_date > *end)) {
        version.retired_date = *end;
    }
    fields.Set("retired_date", version.retired_date);

    // Whoever is editing the filed row does not hold the version in force: a version accepted anew starts
    // without an editor's stamp, and one given again keeps the stamp it has. The row of a version accepted
    // anew for another day goes with what Store removes.
    if (renewed) {
        version.recno = earlier->recno;
        Record changes = database.Fitting(ApprovedRow::kTable, fields);
        changes.Remove("locked_by");
        changes.Remove("t_stamp");
        database.Update(ApprovedRow::kTable, AtRow(version.recno), changes);
    } else {
        fields.Set("locked_by", QString());
        fields.Set("t_stamp", QDateTime());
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
    // Also of a section that the filing added: what later filings built on it keeps its own days, and stands
    // in the tariff again on the days on which the section does.
    CloseGap(*removed, VersionsOf(section.sect_id));
}

void VersionLedger::RevisionSectCancel(const ProposedRow& section) {
    // The cancellation ends the versions whose paths lead through the section, which are one range of paths.
    VersionsOf(section.sect_id);
    Load(SubtreeRows(database, {tariff, section.sect_id}));
    for (auto& [id, versions] : sections) {
        for (DatedVersion& version : versions) {
            if ((version.retired_date.isNull() || version.retired_date > section.effective_date) &&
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
    Versions& versions = VersionsOf(section.sect_id);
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

std::optional<QDate> VersionLedger::EndWithAncestors(int sectionId) const {
    std::optional<QDate> end = tariffEnd;
    for (const QString& step : WholePath(parents, sectionId).split('\\', Qt::SkipEmptyParts)) {
        if (const auto versions = sections.find(step.toInt()); versions != sections.end()) {
            end = Earlier(end, EndOfEveryVersion(versions->second));
        }
        if (const auto cancellation = cancelled.find(step.toInt()); cancellation != cancelled.end()) {
            end = Earlier(end, cancellation->second);
        }
    }
    return end;
}

}  // namespace zq
