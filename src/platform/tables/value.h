#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace zq {

/// The content of one field. The conversions are lenient: null and foreign kinds read as empty. A number is
/// never cut to fit: one that a narrower kind cannot hold exactly is damaged data, and throws Error.
class Value {
public:
    using Variant = std::variant<std::monostate, bool, qint64, double, QString, QDate, QDateTime, QByteArray>;

    /// Null.
    Value() = default;
    Value(bool flag) : content(flag) {}
    Value(int number) : content(qint64{number}) {}
    Value(qint64 number) : content(number) {}
    Value(double number) : content(number) {}
    Value(const char* text) : content(QString::fromUtf8(text)) {}
    Value(QString text) : content(std::move(text)) {}
    Value(QDate date) : content(date) {}
    Value(QDateTime time) : content(std::move(time)) {}
    Value(QByteArray bytes) : content(std::move(bytes)) {}
    template <class Enum>
    requires std::is_enum_v<Enum> Value(Enum code) : content(static_cast<qint64>(code)) {}

    [[nodiscard]] bool IsNull() const { return std::holds_alternative<std::monostate>(content); }
    [[nodiscard]] bool ToBool() const;
    [[nodiscard]] int ToInt() const { return To<int>(); }
    [[nodiscard]] qint64 ToInt64() const;
    /// The whole number as `Whole`, which must hold it exactly.
    template <std::integral Whole>
    [[nodiscard]] Whole To() const {
        const auto number = Exactly<Whole>();
        if (!number) {
            ThrowMisfit();
        }
        return *number;
    }
    /// Whether it is stored as a whole number, and one that `Whole` holds exactly.
    template <std::integral Whole>
    [[nodiscard]] bool IsWhole() const {
        const auto* number = std::get_if<qint64>(&content);
        return number != nullptr && std::in_range<Whole>(*number);
    }
    /// The same, or nothing when `Whole` cannot hold it exactly: no whole number, or one out of its range.
    template <std::integral Whole>
    [[nodiscard]] std::optional<Whole> Exactly() const {
        const auto number = Whole64();
        return number && std::in_range<Whole>(*number) ? std::optional(static_cast<Whole>(*number))
                                                       : std::nullopt;
    }
    [[nodiscard]] double ToDouble() const;
    /// Dates come as ISO texts, which is how containers store them.
    [[nodiscard]] QString ToText() const;
    [[nodiscard]] QDate ToDate() const;
    [[nodiscard]] QDateTime ToDateTime() const;
    [[nodiscard]] QByteArray ToBytes() const;

    bool operator==(const Value&) const = default;

    Variant content;

private:
    /// Null and foreign kinds read as 0; nothing for a number that is not whole or beyond 64 bits.
    [[nodiscard]] std::optional<qint64> Whole64() const;
    [[noreturn]] void ThrowMisfit() const;
};

/// True for null and for the empty value of each kind: blank text, zero, false, no date.
[[nodiscard]] bool EmptyOrNull(const Value& value);

/// Named values in order: a row whose fields are not known at compile time. Names ignore case.
class Record {
public:
    struct Field {
        QString name;
        Value value;
        bool operator==(const Field&) const = default;
    };

    Record() = default;
    Record(std::initializer_list<Field> fields) : fields(fields) {}
    explicit Record(std::vector<Field> fields) : fields(std::move(fields)) {}

    /// Gives each name the value at its place.
    [[nodiscard]] static Record Of(const QStringList& names, std::span<const Value> values);

    [[nodiscard]] bool Has(const QString& name) const;
    /// Null when there is no such field.
    [[nodiscard]] Value operator[](const QString& name) const;
    /// Replaces the field's value, or adds the field.
    void Set(const QString& name, Value value);
    void Remove(const QString& name);

    [[nodiscard]] auto begin() const { return fields.begin(); }
    [[nodiscard]] auto end() const { return fields.end(); }
    bool operator==(const Record&) const = default;

private:
    std::vector<Field> fields;
};

}  // namespace zq
