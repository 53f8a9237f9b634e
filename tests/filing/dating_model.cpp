#include "filing/dating_model.h"

#include <algorithm>
#include <numeric>
#include <ranges>

namespace zq {
namespace {

using Version = DatingModel::Version;
using Decision = DatingModel::Decision;

QDate FirstDay(const Version& version) {
    return version.from.isNull() ? QDate(1, 1, 1) : version.from;
}

bool Holds(const Version& version, QDate day) {
    return FirstDay(version) <= day && (!version.to || day < *version.to);
}

/// A version reaches a day when it holds it or retires on it.
bool Reaches(const Version& version, QDate day) {
    return FirstDay(version) <= day && (!version.to || day <= *version.to);
}

bool HasDays(const Version& version) {
    return !version.to || *version.to > FirstDay(version);
}

/// Each newcomer takes the days of the version that reaches its first day, the earliest first and of one day
/// the highest priority first. Of the same day it wins unless that one has a higher priority. Dated before
/// every version, it runs up to the first of them.
void Accept(std::vector<Version>& versions, Version newcomer) {
    if (!versions.empty()) {
        std::vector<size_t> order(versions.size());
        std::iota(order.begin(), order.end(), 0);
        std::ranges::stable_sort(order, [&](size_t one, size_t other) {
            return std::pair(FirstDay(versions[one]), -versions[one].priority) <
                   std::pair(FirstDay(versions[other]), -versions[other].priority);
        });
        const auto reaching = std::ranges::find_if(
            order, [&](size_t each) { return Reaches(versions[each], FirstDay(newcomer)); });
        if (reaching == order.end()) {
            newcomer.to = FirstDay(versions[order.front()]);
        } else if (Version& older = versions[*reaching];
                   FirstDay(older) == FirstDay(newcomer) && older.priority > newcomer.priority) {
            newcomer.to = FirstDay(newcomer);
        } else {
            newcomer.to = older.to;
            older.to = FirstDay(newcomer);
        }
    }
    versions.push_back(newcomer);
}

std::vector<Version> Play(const std::vector<Decision>& decisions, size_t count);

/// Takes out the version that the decision at `at` takes out, and hands its days to the version that holds
/// its first day when the decisions so far are played without the one that accepted it, if that version
/// meets its days: the one that it superseded, or one that lost that day.
void TakeOut(std::vector<Version>& versions, const std::vector<Decision>& decisions, size_t at) {
    const int filing = decisions[at].filing;
    const auto found = std::ranges::find(versions, filing, &Version::filing);
    if (found == versions.end()) {
        return;
    }
    const Version removed = *found;
    versions.erase(found);
    if (!HasDays(removed)) {
        return;
    }
    std::vector<Decision> without(decisions.begin(), decisions.begin() + static_cast<std::ptrdiff_t>(at));
    const auto accepted = std::ranges::find_if(std::views::reverse(without), [&](const Decision& each) {
        return each.filing == filing && !each.out;
    });
    if (accepted != std::views::reverse(without).end()) {
        without.erase(std::next(accepted).base());
    }
    const std::vector<Version> hypothetical = Play(without, without.size());
    const auto holder = std::ranges::find_if(
        hypothetical, [&](const Version& each) { return Holds(each, FirstDay(removed)); });
    if (holder == hypothetical.end()) {
        return;
    }
    const auto heir = std::ranges::find(versions, holder->filing, &Version::filing);
    if (heir != versions.end() && heir->to == FirstDay(removed) && FirstDay(*heir) <= FirstDay(removed)) {
        heir->to = removed.to;
    }
}

std::vector<Version> Play(const std::vector<Decision>& decisions, size_t count) {
    std::vector<Version> versions;
    for (size_t each = 0; each < count; ++each) {
        const Decision& decision = decisions[each];
        if (decision.out) {
            TakeOut(versions, decisions, each);
        } else {
            Accept(versions, {decision.filing, decision.from, std::nullopt, decision.priority});
        }
    }
    return versions;
}

}  // namespace

void DatingModel::Place(int section, int parent) {
    parents.emplace(section, parent);
}

void DatingModel::Accept(int section, int filing, QDate from, int priority) {
    std::vector<Decision>& made = decisions[section];
    played.erase(section);
    // Whether the filing's version is in, and for which day, as the decisions so far leave it.
    std::optional<QDate> in;
    for (const Decision& each : made) {
        if (each.filing == filing) {
            in = each.out ? std::nullopt : std::optional(each.from);
        }
    }
    if (in && *in == from) {
        return;
    }
    if (in) {
        made.push_back({filing, true});
    }
    made.push_back({filing, false, from, priority});
}

void DatingModel::TakeOut(int section, int filing) {
    played.erase(section);
    decisions[section].push_back({filing, true});
}

void DatingModel::End(int section, QDate day) {
    const auto [end, added] = ends.try_emplace(section, day);
    end->second = std::min(end->second, day);
}

std::optional<int> DatingModel::Holder(int section, QDate day) const {
    const auto made = decisions.find(section);
    if (made == decisions.end()) {
        return std::nullopt;
    }
    auto known = played.find(section);
    if (known == played.end()) {
        known = played.emplace(section, Play(made->second, made->second.size())).first;
    }
    for (const Version& version : known->second) {
        if (Holds(version, day)) {
            return version.filing;
        }
    }
    return std::nullopt;
}

bool DatingModel::Stands(int section, QDate day) const {
    for (int step = section, count = 0; count <= static_cast<int>(parents.size()); ++count) {
        if (const auto end = ends.find(step); end != ends.end() && day >= end->second) {
            return false;
        }
        if (step == 0) {
            return true;
        }
        if (step != section && !Holder(step, day)) {
            return false;
        }
        const auto parent = parents.find(step);
        step = parent == parents.end() ? 0 : parent->second;
    }
    return false;
}

std::map<int, int> DatingModel::InForce(QDate day) const {
    std::map<int, int> sections;
    for (const int section : std::views::keys(decisions)) {
        if (const auto holder = Holder(section, day); holder && Stands(section, day)) {
            sections.emplace(section, *holder);
        }
    }
    return sections;
}

}  // namespace zq
