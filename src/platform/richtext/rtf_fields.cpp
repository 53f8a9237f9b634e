#include "platform/richtext/rtf_fields.h"

#include <QRegularExpression>
#include <QStringList>

namespace zq::rtf {
namespace {

/// The arguments of the parenthesis that opens before `at`, split at its own commas; a backslash makes the
/// character after it plain. Nothing when it does not close.
std::optional<QStringList> Arguments(const QString& text, qsizetype at) {
    QStringList arguments(QString{});
    int depth = 1;
    for (; at < text.size(); ++at) {
        const QChar next = text[at];
        if (next == u'\\' && at + 1 < text.size() && QStringView(u",()\\").contains(text[at + 1])) {
            arguments.back() += text[++at];
            continue;
        }
        depth += next == u'(' ? 1 : next == u')' ? -1 : 0;
        if (depth == 0) {
            return arguments;
        }
        if (next == u',' && depth == 1) {
            arguments << QString();
        } else {
            arguments.back() += next;
        }
    }
    return std::nullopt;
}

/// The letters of an argument, without the switches and parentheses that place them.
QString Letters(QString argument) {
    static const QRegularExpression kSwitch(R"(\\[A-Za-z]+ *-?\d*)");
    argument.remove(kSwitch);
    argument.remove(u'(');
    argument.remove(u')');
    return argument.trimmed();
}

}  // namespace

std::optional<EquationText> TextOfEquation(const QString& instruction) {
    static const QRegularExpression kOverstrike(R"(^\s*EQ\b.*?\\o(?:\\[A-Za-z]+ *-?\d*)*\s*\()",
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = kOverstrike.match(instruction);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const std::optional<QStringList> arguments = Arguments(instruction, match.capturedEnd());
    if (!arguments) {
        return std::nullopt;
    }
    static const QRegularExpression kRaised(R"(^\s*\\s\\up\b)", QRegularExpression::CaseInsensitiveOption);
    EquationText text;
    for (const QString& argument : *arguments) {
        if (kRaised.match(argument).hasMatch()) {
            text.readingLeftOut = text.readingLeftOut || !Letters(argument).isEmpty();
        } else {
            text.base += Letters(argument);
        }
    }
    return text;
}

}  // namespace zq::rtf
