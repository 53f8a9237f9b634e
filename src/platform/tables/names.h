#pragma once

#include <QString>

#include <algorithm>

// The names of tables and fields, whose case never counts.

namespace zq::names {

[[nodiscard]] inline bool SameName(const QString& one, const QString& other) {
    return one.compare(other, Qt::CaseInsensitive) == 0;
}

/// The one of `things` that has the name; null when there is none.
[[nodiscard]] auto FindNamed(const auto& things, const QString& name) {
    const auto found =
        std::ranges::find_if(things, [&](const auto& thing) { return SameName(thing.name, name); });
    return found != things.end() ? &*found : nullptr;
}

/// As it stands in SQL.
[[nodiscard]] inline QString Quoted(QString name) {
    return '"' + name.replace('"', "\"\"") + '"';
}

}  // namespace zq::names
