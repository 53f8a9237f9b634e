#include "filing/dating.h"

#include <algorithm>
#include <utility>

namespace zq {
namespace {

enum class Priority { HighestFirst, LowestFirst };

// An empty effective date compares as earlier than every day.
std::vector<DatedVersion*> ByDate(Versions& versions, Priority priority) {
    std::vector<DatedVersion*> ordered;
    for (DatedVersion& version : versions) {
        ordered.push_back(&version);
    }
    std::ranges::stable_sort(ordered, {}, [&](const DatedVersion* version) {
        return std::pair(version->effective_date,
                         priority == Priority::HighestFirst ? -version->apply_ord : version->apply_ord);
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
    const auto ordered = ByDate(others, Priority::HighestFirst);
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
    const auto ordered = ByDate(others, Priority::LowestFirst);
    auto heir = std::ranges::find_if(ordered, [&](const DatedVersion* version) {
        return version->effective_date <= start && version->retired_date == start;
    });
    if (heir == ordered.end()) {
        return;
    }
    while (heir + 1 != ordered.end() && heir[1]->effective_date == removed.effective_date) {
        ++heir;
    }
    (*heir)->retired_date = removed.retired_date;
}

}  // namespace zq
