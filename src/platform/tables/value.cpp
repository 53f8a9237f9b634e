/*
 * Converts the content of a field from one kind to another and looks up named values without
 * regard to case. Each conversion picks its rule by the kind that the variant holds now. Whole
 * numbers are drawn from Whole64, which reports a number it cannot give exactly as nothing, and
 * ToInt64 turns that into an Error. ToText also serves the conversions to times and bytes and the
 * text of that error.
 */
#include "platform/tables/value.h"

#include <algorithm>
#include <cmath>

#include "platform/os/error.h"
#include "platform/tables/names.h"

namespace zq {
namespace {

// Joins the lambdas into one overload set for std::visit. A case that names the held kind wins
// over a generic one, which takes what is left.
template <class... Cases>
struct Match : Cases... {
    using Cases::operator()...;
};
template <class... Cases>
Match(Cases...) -> Match<Cases...>;

constexpr int kIsoDateLength = 10;
constexpr int kShownLength = 40;

// The predicate keeps a reference to the name, so it must not outlive the caller's string.
auto Named(const QString& name) {
    return [&name](const Record::Field& field) { return names::SameName(field.name, name); };
}

// A stamp made in another time zone may fall into the hour that our clocks skip in spring. It reads as the
// end of that hour, since as no time at all it would pass for "never".
QDateTime LocalTime(QDate date, QTime time) {
    if (const QDateTime exact(date, time); exact.isValid()) {
        return exact;
    }
    // If 02:30 is not valid, 03:00 is tried next. The hour rises with each call, so the recursion
    // ends; after 23 only the next day is left.
    return time.hour() < 23 ? LocalTime(date, QTime(time.hour() + 1, 0)) : date.addDays(1).startOfDay();
}

}  // namespace

bool Value::ToBool() const {
    const auto* number = std::get_if<qint64>(&content);
    // Text goes by its number: "0.5" is true, while "0" and text that is no number are false.
    return number != nullptr ? *number != 0 : ToDouble() != 0;
}

qint64 Value::ToInt64() const {
    const auto number = Whole64();
    if (!number) {
        ThrowMisfit();
    }
    return *number;
}

std::optional<qint64> Value::Whole64() const {
    // Taken as it is, since a double would round whole numbers beyond 2^53.
    if (const auto* number = std::get_if<qint64>(&content)) {
        return *number;
    }
    const double number = ToDouble();
    // 2^63 is the first double past the range; rounded, a fraction would be a number nobody stored.
    constexpr double kBeyond = 9223372036854775808.0;
    // The negated range test also catches NaN, for which both comparisons fail. It must come
    // before the cast, which is undefined for a double out of range. 2.5 is refused because it
    // truncates to 2.
    if (!(number > -kBeyond && number < kBeyond) || std::trunc(number) != number) {
        return std::nullopt;
    }
    return static_cast<qint64>(number);
}

void Value::ThrowMisfit() const {
    throw Error(
        ErrorKind::Outside, ErrorNumber::BadFormat,
        QString("The value %1 does not fit the field it is read into.").arg(ToText().left(kShownLength)));
}

double Value::ToDouble() const {
    return std::visit(
        Match{[](bool flag) { return flag ? 1.0 : 0.0; },
              [](qint64 number) { return static_cast<double>(number); }, [](double number) { return number; },
              [](const QString& text) { return text.toDouble(); }, [](const auto&) { return 0.0; }},
        content);
}

QString Value::ToText() const {
    // Fifteen digits hide binary noise: 0.1 + 0.2 gives "0.3".
    return std::visit(
        Match{[](std::monostate) { return QString(); }, [](bool flag) { return QString(flag ? "1" : "0"); },
              [](qint64 number) { return QString::number(number); },
              [](double number) { return QString::number(number, 'g', 15); },
              [](const QString& text) { return text; }, [](QDate date) { return date.toString(Qt::ISODate); },
              [](const QDateTime& time) { return time.toString(Qt::ISODate).replace('T', ' '); },
              [](const QByteArray& bytes) { return QString::fromUtf8(bytes); }},
        content);
}

QDate Value::ToDate() const {
    return std::visit(
        Match{[](QDate date) { return date; }, [](const QDateTime& time) { return time.date(); },
              [](const QString& text) {
                  return QDate::fromString(QStringView(text).left(kIsoDateLength), Qt::ISODate);
              },
              [](const auto&) { return QDate(); }},
        content);
}

QDateTime Value::ToDateTime() const {
    if (const auto* time = std::get_if<QDateTime>(&content)) {
        return *time;
    }
    const QDate date = ToDate();
    if (!date.isValid()) {
        return {};
    }
    // Skips the date and one separator, whichever it is. A bare date leaves nothing to parse and
    // so becomes the start of its day.
    const QTime time = QTime::fromString(ToText().mid(kIsoDateLength + 1), Qt::ISODate);
    return time.isValid() ? LocalTime(date, time) : date.startOfDay();
}

QByteArray Value::ToBytes() const {
    const auto* bytes = std::get_if<QByteArray>(&content);
    return bytes != nullptr ? *bytes : ToText().toUtf8();
}

bool EmptyOrNull(const Value& value) {
    // The last case takes flags and numbers. The number 0 is therefore empty, but the text "0" is
    // not.
    return std::visit(
        Match{[](std::monostate) { return true; },
              [](const QString& text) { return text.trimmed().isEmpty(); },
              [](const QByteArray& bytes) { return bytes.trimmed().isEmpty(); },
              [](QDate date) { return !date.isValid(); },
              [](const QDateTime& time) { return !time.isValid(); }, [](auto number) { return number == 0; }},
        value.content);
}

Record Record::Of(const QStringList& names, std::span<const Value> values) {
    Record record;
    record.fields.reserve(names.size());
    for (const QString& name : names) {
        // The count of fields added so far is the index, so there must be at least as many values
        // as names.
        record.fields.push_back({name, values[record.fields.size()]});
    }
    return record;
}

bool Record::Has(const QString& name) const {
    return std::ranges::any_of(fields, Named(name));
}

Value Record::operator[](const QString& name) const {
    const auto field = std::ranges::find_if(fields, Named(name));
    return field != fields.end() ? field->value : Value();
}

void Record::Set(const QString& name, Value value) {
    // A field that is found keeps its place and the spelling of its name.
    if (const auto field = std::ranges::find_if(fields, Named(name)); field != fields.end()) {
        field->value = std::move(value);
    } else {
        fields.push_back({name, std::move(value)});
    }
}

void Record::Remove(const QString& name) {
    std::erase_if(fields, Named(name));
}

}  // namespace zq
