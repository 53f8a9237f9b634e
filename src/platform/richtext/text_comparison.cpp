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

/// Beyond this, weighing every pair of a changed stretch would cost too much time and memory.
constexpr size_t kMostPairsWeighed = 4'000'000;

/// How much of their words two lines share, from 1 for nothing to 1001 for all. Even lines with nothing in
/// common are worth pairing, so that a rewritten line shows where it stands.
int Likeness(const QSet<QString>& base, const QSet<QString>& revised) {
    const auto shared =
        std::ranges::count_if(revised, [&](const QString& word) { return base.contains(word); });
    return 1 + static_cast<int>(2000 * shared / (base.size() + revised.size()));
}

/// Pairs the lines of a changed stretch so that the pairs are as alike as they can be in all, keeping their
/// order; whatever is left was removed or added. A paragraph deleted ahead of a reworded one thus shows as
/// removed, not as rewritten into the next one.
void CompareDifferingLines(std::span<const Line> base, std::span<const Line> revised,
                           std::vector<ComparedLine>& result) {
    const auto wordsOf = [](std::span<const Line> lines) {
        std::vector<QSet<QString>> words;
        for (const Line& line : lines) {
            words.emplace_back(line.words.begin(), line.words.end());
        }
        return words;
    };
    const std::vector<QSet<QString>> baseWords = wordsOf(base);
    const std::vector<QSet<QString>> newWords = wordsOf(revised);
    const size_t columns = revised.size() + 1;
    if ((base.size() + 1) * columns > kMostPairsWeighed) {
        for (size_t line = 0; line < std::max(base.size(), revised.size()); ++line) {
            result.push_back(CompareWords(line < base.size() ? base[line] : Line(),
                                          line < revised.size() ? revised[line] : Line()));
        }
        return;
    }
    const auto paired = [&](size_t i, size_t j, const std::vector<int>& best) {
        return Likeness(baseWords[i], newWords[j]) + best[(i + 1) * columns + j + 1];
    };
    // best[i * columns + j]: the most that the lines from i and from j on can be worth in pairs.
    std::vector<int> best((base.size() + 1) * columns, 0);
    for (size_t i = base.size(); i-- > 0;) {
        for (size_t j = revised.size(); j-- > 0;) {
            const size_t here = i * columns + j;
            best[here] = std::max({paired(i, j, best), best[here + columns], best[here + 1]});
        }
    }
    size_t i = 0;
    size_t j = 0;
    while (i < base.size() || j < revised.size()) {
        const size_t here = i * columns + j;
        if (i < base.size() && j < revised.size() && paired(i, j, best) == best[here]) {
            result.push_back(CompareWords(base[i++], revised[j++]));
        } else if (i < base.size() && (j == revised.size() || best[here + columns] == best[here])) {
            result.push_back(CompareWords(base[i++], {}));
        } else {
            result.push_back(CompareWords({}, revised[j++]));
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
