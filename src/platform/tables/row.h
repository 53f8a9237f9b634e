#pragma once

#include <concepts>
#include <span>

#include "platform/tables/value.h"

namespace zq {

/// A row's record number: its place in the stored order. It never changes; 0 is no row.
using RecNo = qint64;

/// The base of a struct whose members are fields of a table. The struct names them in ZQ_FIELDS.
struct Row {
    RecNo recno = 0;

    static QStringList FieldNames() { return {}; }
    void WriteFields(std::vector<Value>&) const {}
    void ReadFields(std::span<const Value>&) {}
};

namespace detail {

template <class Member>
void Take(std::span<const Value>& values, Member& member) {
    const Value& value = values.front();
    values = values.subspan(1);
    if constexpr (std::same_as<Member, QString>) {
        member = value.ToText();
    } else if constexpr (std::same_as<Member, QByteArray>) {
        member = value.ToBytes();
    } else if constexpr (std::same_as<Member, QDate>) {
        member = value.ToDate();
    } else if constexpr (std::same_as<Member, QDateTime>) {
        member = value.ToDateTime();
    } else if constexpr (std::same_as<Member, double>) {
        member = value.ToDouble();
    } else if constexpr (std::same_as<Member, bool>) {
        member = value.ToBool();
    } else if constexpr (std::is_enum_v<Member>) {
        member = static_cast<Member>(value.To<std::underlying_type_t<Member>>());
    } else {
        member = value.To<Member>();
    }
}

template <class... Members>
void TakeEach(std::span<const Value>& values, Members&... members) {
    (Take(values, members), ...);
}

}  // namespace detail

/// Lists the members of a Row that are fields. Reading, writing and copying all follow from this list.
#define ZQ_FIELDS(...) ZQ_MORE_FIELDS(::zq::Row, __VA_ARGS__)

/// The same for a struct that adds fields to those of `Base`.
#define ZQ_MORE_FIELDS(Base, ...)                                                                \
    static const QStringList& FieldNames() {                                                     \
        static const QStringList names = Base::FieldNames() + QString(#__VA_ARGS__).split(", "); \
        return names;                                                                            \
    }                                                                                            \
    void WriteFields(std::vector<::zq::Value>& values) const {                                   \
        Base::WriteFields(values);                                                               \
        values.insert(values.end(), {__VA_ARGS__});                                              \
    }                                                                                            \
    void ReadFields(std::span<const ::zq::Value>& values) {                                      \
        Base::ReadFields(values);                                                                \
        ::zq::detail::TakeEach(values, __VA_ARGS__);                                             \
    }                                                                                            \
    static_assert(true, "takes the caller's semicolon")

/// The fields of a row by name.
template <std::derived_from<Row> Fields>
[[nodiscard]] Record ToRecord(const Fields& row) {
    std::vector<Value> values;
    row.WriteFields(values);
    return Record::Of(Fields::FieldNames(), values);
}

/// A row filled from the same-named fields of a record; the others stay empty.
template <std::derived_from<Row> Fields>
[[nodiscard]] Fields FromRecord(const Record& record) {
    std::vector<Value> values;
    for (const QString& name : Fields::FieldNames()) {
        values.push_back(record[name]);
    }
    Fields row;
    std::span<const Value> rest = values;
    row.ReadFields(rest);
    return row;
}

}  // namespace zq
