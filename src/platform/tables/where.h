#pragma once

#include "platform/tables/value.h"

namespace zq {

/// Which rows of a table, and in what order. The condition is a literal of the program; values are bound.
///
///     Where("sect_id = ? AND option_letter = ?", id, letter).OrderBy("apply_ord DESC")
class Where {
public:
    /// Every row.
    Where() = default;

    template <class... Values>
    explicit Where(const char* condition, const Values&... values)
        : condition(condition), values{Value(values)...} {}

    /// Rows whose field has one of the values.
    [[nodiscard]] static Where In(const char* field, const std::vector<Value>& values);
    template <class Range>
    [[nodiscard]] static Where In(const char* field, const Range& values) {
        return In(field, std::vector<Value>(std::begin(values), std::end(values)));
    }

    /// Rows that meet at least one of the conditions; none without one.
    [[nodiscard]] static Where AnyOf(const std::vector<Where>& alternatives);

    [[nodiscard]] Where And(const Where& other) const;
    template <class... Values>
    [[nodiscard]] Where And(const char* more, const Values&... moreValues) const {
        return And(Where(more, moreValues...));
    }

    /// Rows come in stored order where this leaves them tied, and without it.
    [[nodiscard]] Where OrderBy(const char* fields) const;

    /// The WHERE and ORDER BY clauses.
    [[nodiscard]] QString Sql() const;
    [[nodiscard]] const std::vector<Value>& Values() const { return values; }

private:
    QString condition = "TRUE";
    std::vector<Value> values;
    QString order;
};

/// The row with a record number.
[[nodiscard]] inline Where AtRow(qint64 recno) {
    return Where("recno = ?", recno);
}

}  // namespace zq
