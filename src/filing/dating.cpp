#include "filing/dating.h"

#include <algorithm>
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
    // reach its first day and no further, and they are fitted in again in the order of their acceptance, the
    // first of them holding the days that the removed one held.
    std::vector<DatedVersion*> contenders;
    for (DatedVersion& version : others) {
        if (version.retired_date == start && StartOf(version) <= start) {
            contenders.push_back(&version);
        }
    }
    if (contenders.empty()) {
        return;
    }
    Versions replayed;
    for (DatedVersion* version : contenders) {
        if (replayed.empty()) {
            version->retired_date = removed.retired_date;
        } else {
            FitIn(*version, replayed);
        }
        replayed.push_back(*version);
    }
    for (size_t each = 0; each < contenders.size(); ++each) {
        contenders[each]->retired_date = replayed[each].retired_date;
    }
}

}  // namespace zq
