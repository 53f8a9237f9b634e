#include "platform/tables/where.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace zq {

Where Where::In(const char* field, const std::vector<Value>& values) {
    // One bound array keeps the statement the same, and within SQLite's limits, for any number of values.
    QJsonArray array;
    for (const Value& value : values) {
        const bool whole = std::holds_alternative<qint64>(value.content);
        array.append(whole ? QJsonValue(value.ToInt64()) : QJsonValue(value.ToText()));
    }
    Where where;
    where.condition = QString("%1 IN (SELECT value FROM json_each(?))").arg(field);
    where.values = {QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact))};
    return where;
}

// A constant among the alternatives would keep SQLite from looking up each one's rows in its own index.
Where Where::AnyOf(const std::vector<Where>& alternatives) {
    if (alternatives.empty()) {
        return Where("FALSE");
    }
    QStringList conditions;
    Where any;
    for (const Where& alternative : alternatives) {
        conditions << "(" + alternative.condition + ")";
        any.values.insert(any.values.end(), alternative.values.begin(), alternative.values.end());
    }
    any.condition = conditions.join(" OR ");
    return any;
}

Where Where::And(const Where& other) const {
    Where both = *this;
    both.condition = "(" + condition + ") AND (" + other.condition + ")";
    both.values.insert(both.values.end(), other.values.begin(), other.values.end());
    if (!other.order.isEmpty()) {
        both.order = other.order;
    }
    return both;
}

Where Where::OrderBy(const char* fields) const {
    Where ordered = *this;
    ordered.order = QString(fields) + ", ";
    return ordered;
}

QString Where::Sql() const {
    return " WHERE " + condition + " ORDER BY " + order + "recno";
}

}  // namespace zq
