#include "platform/richtext/text_comparison.h"

#include <dtl/dtl.hpp>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <span>

namespace zq {
namespace {

struct Line {
    int number = 0;
    QString text;
    QStringList words;
};

/// A stretch in which two sequences are alike, or else one in which they have nothing in common.
struct Stretch {
    bool alike = false;
    qsizetype baseStart = 0;
    qsizetype newStart = 0;
    qsizetype baseCount = 0;
    qsizetype newCount = 0;
};

std::vector<Stretch> Align(const QStringList& base, const QStringList& revised) {
    QHash<QString, qsizetype> codes;
    const auto encode = [&](const QStringList& items) {
        std::vector<qsizetype> encoded;
        for (const QString& item : items) {
            encoded.push_back(*codes.insert(item, codes.value(item, codes.size())));
        }
        return encoded;
    };
    dtl::Diff<qsizetype> diff(encode(base), encode(revised));
    diff.compose();

    std::vector<Stretch> stretches;
    qsizetype inBase = 0;
    qsizetype inNew = 0;
    for (const auto& [code, edit] : diff.getSes().getSequence()) {
        const bool alike = edit.type == dtl::SES_COMMON;
        if (stretches.empty() || stretches.back().alike != alike) {
            stretches.push_back({alike, inBase, inNew});
        }
        inBase += edit.type == dtl::SES_ADD ? 0 : 1;
        inNew += edit.type == dtl::SES_DELETE ? 0 : 1;
        stretches.back().baseCount = inBase - stretches.back().baseStart;
        stretches.back().newCount = inNew - stretches.back().newStart;
    }
    return stretches;
}

std::vector<Line> LinesOf(const QString& text) {
    static const QRegularExpression kLineEnd("\r\n|[\r\n\u2028\u2029]");
    std::vector<Line> lines;
    int number = 0;
    for (QString line : text.split(kLineEnd)) {
        ++number;
        line.replace('\t', "  ").replace('\a', ' ').removeIf([](QChar letter) { return letter < u' '; });
        if (const QString words = line.simplified(); !words.isEmpty()) {
            lines.push_back({number, line, words.split(' ')});
        }
    }
    return lines;
}

QStringList WithoutWhiteSpace(const std::vector<Line>& lines) {
    QStringList keys;
    for (const Line& line : lines) {
        keys << line.words.join(QString());
    }
    return keys;
}

ComparedLine CompareWords(const Line& base, const Line& revised) {
    ComparedLine line{base.number, revised.number, true};
    for (const Stretch& stretch : Align(base.words, revised.words)) {
        const QString before = base.words.mid(stretch.baseStart, stretch.baseCount).join(' ');
        const QString after = revised.words.mid(stretch.newStart, stretch.newCount).join(' ');
        if (stretch.alike) {
            line.runs.push_back({Change::None, after});
        } else if (before.isEmpty()) {
            line.runs.push_back({Change::Added, after});
        } else if (after.isEmpty()) {
            line.runs.push_back({Change::Removed, before});
        } else {
            line.runs.push_back({Change::Changed, after});
            line.runs.push_back({Change::Replaced, before});
        }
    }
    return line;
}

/// The index of the candidate that shares the largest part of its words with a line.
size_t MostAlike(const Line& line, std::span<const Line> candidates) {
    const QSet<QString> words(line.words.begin(), line.words.end());
    const auto best = std::ranges::max_element(candidates, {}, [&](const Line& candidate) {
        const auto shared =
            std::ranges::count_if(candidate.words, [&](auto& word) { return words.contains(word); });
        return static_cast<double>(shared) / static_cast<double>(candidate.words.size() + line.words.size());
    });
    return static_cast<size_t>(best - candidates.begin());
}

/// Pairs each line of the shorter side with its nearest relative, so that a paragraph inserted ahead of a
/// reworded one does not make both look rewritten.
void CompareDifferingLines(std::span<const Line> base, std::span<const Line> revised,
                           std::vector<ComparedLine>& result) {
    const bool grew = revised.size() > base.size();
    auto& longer = grew ? revised : base;
    auto& shorter = grew ? base : revised;
    while (!longer.empty()) {
        const size_t surplus = longer.size() - shorter.size();
        const size_t unpaired =
            shorter.empty() ? surplus : MostAlike(shorter.front(), longer.first(surplus + 1));
        for (const Line& line : longer.first(unpaired)) {
            result.push_back(grew ? CompareWords({}, line) : CompareWords(line, {}));
        }
        longer = longer.subspan(unpaired);
        if (!shorter.empty()) {
            result.push_back(CompareWords(base.front(), revised.front()));
            base = base.subspan(1);
            revised = revised.subspan(1);
        }
    }
}

}  // namespace

std::vector<ComparedLine> CompareTexts(const QString& baseText, const QString& newText) {
    const std::vector<Line> base = LinesOf(baseText);
    const std::vector<Line> revised = LinesOf(newText);
    const QStringList baseKeys = WithoutWhiteSpace(base);
    const QStringList newKeys = WithoutWhiteSpace(revised);
    std::vector<ComparedLine> result;
    if (baseKeys == newKeys) {
        return result;
    }
    for (const Stretch& stretch : Align(baseKeys, newKeys)) {
        const auto before = std::span(base).subspan(stretch.baseStart, stretch.baseCount);
        const auto after = std::span(revised).subspan(stretch.newStart, stretch.newCount);
        if (!stretch.alike) {
            CompareDifferingLines(before, after, result);
            continue;
        }
        for (size_t i = 0; i < after.size(); ++i) {
            result.push_back({before[i].number, after[i].number, false, {{Change::None, after[i].text}}});
        }
    }
    return result;
}

}  // namespace zq
