/*
 * Splits a condition into tokens and evaluates it by recursive descent, without building a tree.
 * Control goes from Whole down through Either (OR), Both (AND), Negation (NOT) and Compared to
 * Operand, which starts again at Either for a parenthesis; OR therefore binds loosest. These
 * methods share one list of unread tokens and consume it from the front, so the order of the calls
 * is the grammar. Whatever does not fit ends in Reject, which throws.
 */
#include "maintenance/condition.h"

#include <QRegularExpression>

#include "framework/blanks.h"
#include "framework/date_text.h"
#include "platform/os/error.h"

namespace zq {
namespace {

// Parentheses and NOT both recurse through Negation, so this bounds the stack a condition can use:
// 99 parentheses around an operand reach depth 100 and pass, one more is rejected.
constexpr int kDeepestNesting = 100;

struct Comparison {
    const char* symbol;
    bool (*holds)(int order);
};

constexpr Comparison kComparisons[] = {
    {"=", [](int order) { return order == 0; }},  {"==", [](int order) { return order == 0; }},
    {"<>", [](int order) { return order != 0; }}, {"!=", [](int order) { return order != 0; }},
    {"<", [](int order) { return order < 0; }},   {"<=", [](int order) { return order <= 0; }},
    {">", [](int order) { return order > 0; }},   {">=", [](int order) { return order >= 0; }},
};

[[noreturn]] void Reject(const QString& reason) {
    throw Error(ErrorKind::Outside, ErrorNumber::BadFormat,
                "The condition cannot be understood: " + reason + '.');
}

QStringList Tokens(const QString& condition) {
    // The first alternative that fits wins, so quoted texts and {dates} stay whole and <= is not
    // split. The final \S makes a token of anything else, a parenthesis or an unclosed quote
    // alike, so that nothing is dropped silently. A minus belongs to the number after it: 5-3
    // gives 5 and -3, for there is no arithmetic.
    static const QRegularExpression token(
        R"('[^']*'|"[^"]*"|\{[^}]*\}|\.[A-Za-z]+\.|[A-Za-z_]\w*|-?\d*\.?\d+|[<>=!]=|<>|\S)");
    QStringList tokens;
    for (const QRegularExpressionMatch& match : token.globalMatch(condition)) {
        tokens << match.captured();
    }
    return tokens;
}

QDate DateLiteral(const QString& text) {
    const QDate date =
        text.contains('/') ? ParseDate(text) : QDate::fromString(QString(text).remove('^'), u"yyyy-M-d");
    // Empty braces give an invalid date and pass, so that a condition can test for a missing one;
    // {2024-2-30} is rejected.
    if (!date.isValid() && !text.isEmpty()) {
        Reject(text + " is no date");
    }
    return date;
}

int Order(const Value& left, const Value& right) {
    const auto sign = [](const auto& one, const auto& other) { return (other < one) - (one < other); };
    if (left.content.index() != right.content.index()) {
        Reject("it compares values of different kinds");
    }
    if (std::holds_alternative<QString>(left.content)) {
        return sign(WithoutTrailingBlanks(left.ToText()), WithoutTrailingBlanks(right.ToText()));
    }
    return std::holds_alternative<QDate>(left.content) ? sign(left.ToDate(), right.ToDate())
                                                       : sign(left.ToDouble(), right.ToDouble());
}

bool Truth(const Value& value) {
    if (!std::holds_alternative<bool>(value.content)) {
        Reject(value.ToText() + " is neither true nor false");
    }
    return value.ToBool();
}

/// Evaluates as it parses. Both sides of AND and OR are always read, so that a fault never hides behind the
/// data.
class Parser {
public:
    Parser(const QString& condition, const Record& names) : tokens(Tokens(condition)), names(names) {}

    bool Whole() {
        const bool holds = tokens.isEmpty() || Truth(Either());
        if (!tokens.isEmpty()) {
            Reject("unexpected " + tokens.first());
        }
        return holds;
    }

private:
    Value Either() {
        Value value = Both();
        while (Take({"OR", ".OR."})) {
            // Read into a variable first: with the call to the right of ||, a true left side would
            // leave the tokens of the other side unread.
            const bool other = Truth(Both());
            value = Truth(value) || other;
        }
        return value;
    }

    Value Both() {
        Value value = Negation();
        while (Take({"AND", ".AND."})) {
            const bool other = Truth(Negation());
            value = Truth(value) && other;
        }
        return value;
    }

    Value Negation() {
        if (++depth > kDeepestNesting) {
            Reject("it is nested too deeply");
        }
        // NOT takes in the whole comparison after it: NOT respid = 5 means NOT (respid = 5).
        Value value = Take({"NOT", ".NOT.", "!"}) ? Value(!Truth(Negation())) : Compared();
        --depth;
        return value;
    }

    Value Compared() {
        Value left = Operand();
        for (const auto& [symbol, holds] : kComparisons) {
            if (Take({symbol})) {
                // One comparison at most: in 1 < 2 < 3 the second < stays unread and Whole rejects
                // it.
                return holds(Order(left, Operand()));
            }
        }
        return left;
    }

    Value Operand() {
        if (Take({"("})) {
            Value value = Either();
            Expect(")");
            return value;
        }
        if (Take({"TRUE", ".T."})) {
            return true;
        }
        if (Take({"FALSE", ".F."})) {
            return false;
        }
        if (Take({"DATE"})) {
            Expect("(");
            Expect(")");
            return names["today"];
        }
        if (tokens.isEmpty()) {
            Reject("it ends too early");
        }
        return LiteralOrName(tokens.takeFirst());
    }

    [[nodiscard]] Value LiteralOrName(const QString& token) const {
        const QChar first = token.front();
        if (token.size() > 1 && (first == '"' || first == '\'' || first == '{')) {
            const QString inner = token.mid(1, token.size() - 2);
            return first == '{' ? Value(DateLiteral(inner.trimmed())) : Value(inner);
        }
        if (names.Has(token)) {
            const Value value = names[token];
            // Number literals are doubles and Order refuses mixed kinds, so a whole-number operand
            // must become a double before respid = 12 can be compared.
            return std::holds_alternative<qint64>(value.content) ? Value(value.ToDouble()) : value;
        }
        bool isNumber = false;
        const double number = token.toDouble(&isNumber);
        if (!isNumber || first.isLetter()) {
            Reject("unexpected " + token);
        }
        return number;
    }

    bool Take(const QStringList& spellings) {
        const bool found = !tokens.isEmpty() && spellings.contains(tokens.first(), Qt::CaseInsensitive);
        if (found) {
            tokens.removeFirst();
        }
        return found;
    }

    void Expect(const QString& symbol) {
        if (!Take({symbol})) {
            Reject("it lacks a " + symbol);
        }
    }

    QStringList tokens;
    const Record& names;
    int depth = 0;
};

}  // namespace

bool EvaluateCondition(const QString& condition, const Record& names) {
    return Parser(condition, names).Whole();
}

}  // namespace zq
