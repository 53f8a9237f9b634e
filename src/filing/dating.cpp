#include "filing/dating.h"

#include <algorithm>
#include <ranges>
#include <utility>

namespace zq {
namespace {

// By day, and within a day the highest priority first. An empty effective date compares as earlier than every
// day.
std::vector<DatedVersion*> ByDate(Versions& versions) {
    std::vector<DatedVersion*> ordered;
    for (DatedVersion& version : versions) {
        ordered.push_back(&version);
    }
    std::ranges::stable_sort(ordered, {}, [&](const DatedVersion* version) {
        return std::pair(version->effective_date, -version->apply_ord);
    });
    return ordered;
}

// Unlike the test for being in force, this includes the retired date itself.
bool Covers(const DatedVersion& version, QDate day) {
    return version.effective_date <= day && (version.retired_date.isNull() || version.retired_date >= day);
}

// An empty effective date means "always", but as a retired date it would mean "never".
QDate StartOf(const DatedVersion& version) {
    return version.effective_date.isNull() ? QDate(1, 1, 1) : version.effective_date;
}

// A version that starts before a day and runs up to it may have taken over the end of one before it, which
// had reached the day already: versions of the day accepted meanwhile lost it to those, whatever their
// priority. So it meets the day as early as the first of the versions whose ends it took over. A version
// beaten on its own first day by one accepted later, of no lower priority, handed all of its days over.
RecNo ReachingSince(const DatedVersion& version, const Versions& others) {
    RecNo since = version.recno;
    const DatedVersion* current = &version;
    for (size_t step = 0; step < others.size(); ++step) {
        const QDate from = StartOf(*current);
        const auto before = std::ranges::find_if(others, [&](const DatedVersion& other) {
            const bool replaced = StartOf(other) == from && other.recno < current->recno &&
                                  other.apply_ord <= current->apply_ord;
            return other.retired_date == from && (StartOf(other) < from || replaced);
        });
        if (before == others.end()) {
            break;
        }
        since = std::min(since, before->recno);
        current = &*before;
    }
    return since;
}

}  // namespace

void FitIn(DatedVersion& newcomer, Versions& others) {
    if (others.empty()) {
        return;
    }
    const auto ordered = ByDate(others);
    const auto found = std::ranges::find_if(
        ordered, [&](const DatedVersion* version) { return Covers(*version, newcomer.effective_date); });
    if (found == ordered.end()) {
        newcomer.retired_date = StartOf(*ordered.front());
        return;
    }
    DatedVersion& covering = **found;
    if (covering.effective_date == newcomer.effective_date && covering.apply_ord > newcomer.apply_ord) {
        newcomer.retired_date = StartOf(newcomer);
    } else {
        newcomer.retired_date = std::exchange(covering.retired_date, StartOf(newcomer));
    }
}

void CloseGap(const DatedVersion& removed, Versions& others) {
    const QDate start = StartOf(removed);
    if (!removed.retired_date.isNull() && removed.retired_date <= start) {
        // It had no days. Handing on its retired date would end the version that beat it, or bring back one
        // that a cancellation ended.
        return;
    }
    // The days go to whichever version would hold them had the removed one never been accepted: the
    // version that it superseded, or one of those that lost that day to it. Those are the versions that
    // reach its first day and no further, and they are fitted in again in the order in which they met that
    // day, the first of them holding the days that the removed one held.
    std::vector<std::pair<RecNo, DatedVersion*>> contenders;
    for (DatedVersion& version : others) {
        if (version.retired_date == start && StartOf(version) <= start) {
            contenders.emplace_back(StartOf(version) < start ? ReachingSince(version, others) : version.recno,
                                    &version);
        }
    }
    if (contenders.empty()) {
        return;
    }
    std::ranges::stable_sort(contenders, {}, &std::pair<RecNo, DatedVersion*>::first);
    Versions replayed;
    for (DatedVersion* version : std::views::values(contenders)) {
        if (replayed.empty()) {
            version->retired_date = removed.retired_date;
        } else {
            FitIn(*version, replayed);
        }
        replayed.push_back(*version);
    }
    for (size_t each = 0; each < contenders.size(); ++each) {
        contenders[each].second->retired_date = replayed[each].retired_date;
    }
}

}  // namespace zq
