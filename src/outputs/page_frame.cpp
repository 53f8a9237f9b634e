#include "outputs/page_frame.h"

#include <algorithm>
#include <utility>

namespace zq {
namespace {

constexpr char16_t kFirstMark = 0xFDE0;

/// What Qt writes into a paragraph or the title as it stands: no line, paragraph or frame of its own.
bool IsPlain(const QString& text) {
    return text.isValidUtf16() && std::ranges::none_of(text, [](QChar c) {
               return c.unicode() < u' ' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
                      c == QChar::ObjectReplacementCharacter ||
                      (c.unicode() >= 0xFDD0 && c.unicode() <= 0xFDEF);
           });
}

}  // namespace

QString MarkedHtml::Mark(int text) {
    return QChar(kFirstMark + text);
}

std::optional<MarkedHtml> MarkedHtml::Of(const QByteArray& written, std::span<const QString> marks,
                                         std::vector<bool> inHead) {
    std::vector<std::pair<qsizetype, int>> found;
    for (int text = 0; text < static_cast<int>(marks.size()); ++text) {
        const QByteArray mark = Mark(text).toUtf8();
        const qsizetype at = written.indexOf(mark);
        const bool given = !marks[text].isEmpty();
        if ((at >= 0) != given || (at >= 0 && written.indexOf(mark, at + 1) >= 0)) {
            return std::nullopt;
        }
        if (given) {
            found.emplace_back(at, text);
        }
    }
    std::ranges::sort(found);
    MarkedHtml result;
    qsizetype done = 0;
    for (const auto& [at, text] : found) {
        result.pieces.push_back(written.sliced(done, at - done));
        result.slots.push_back(text);
        done = at + Mark(text).toUtf8().size();
    }
    result.pieces.push_back(written.sliced(done));
    result.inHead = std::move(inHead);
    result.inHead.resize(marks.size());
    return result;
}

bool MarkedHtml::Fits(std::span<const QString> texts) const {
    if (texts.size() != inHead.size()) {
        return false;
    }
    for (int text = 0; text < static_cast<int>(texts.size()); ++text) {
        const bool marked = std::ranges::find(slots, text) != slots.end();
        // WriteHtml's rewriting for browsers takes what a ">" follows before any "<" for the inside of a tag.
        // Only in the head does a text's ">" stand unescaped, and there it would have a style written in the
        // title before it rewritten in the whole page, but not in the frame, which held the mark.
        if (marked == texts[text].isEmpty() || !IsPlain(texts[text]) ||
            (inHead[text] && texts[text].contains(u'>'))) {
            return false;
        }
    }
    return true;
}

QByteArray MarkedHtml::Filled(std::span<const QString> texts) const {
    QByteArray page = pieces.front();
    for (size_t piece = 1; piece < pieces.size(); ++piece) {
        const int text = slots[piece - 1];
        page += (inHead[text] ? texts[text] : texts[text].toHtmlEscaped()).toUtf8() + pieces[piece];
    }
    return page;
}

PageTexts PageFrame::Marks(bool previous, bool next, bool heading) {
    return {.subject = MarkedHtml::Mark(0),
            .previous = previous ? MarkedHtml::Mark(1) : QString(),
            .next = next ? MarkedHtml::Mark(2) : QString(),
            .effective = MarkedHtml::Mark(3),
            .heading = heading ? MarkedHtml::Mark(4) : QString()};
}

std::optional<PageFrame> PageFrame::Of(const PageTexts& marks, const HtmlPage& written) {
    const qsizetype last = written.paragraphs.lastIndexOf('\n');
    if (last < 0 || !written.paragraphs.sliced(last).startsWith("\n<p style=\"-qt-paragraph-type:empty;")) {
        return std::nullopt;
    }
    // The subject stands in the title, in the head.
    auto marked = MarkedHtml::Of(written.opening + written.paragraphs.first(last), marks.Texts(), {true});
    if (!marked) {
        return std::nullopt;
    }
    return PageFrame(std::move(*marked));
}

bool PageFrame::Fits(const PageTexts& texts) const {
    return texts.headingStandsAlone && marked.Fits(texts.Texts());
}

QByteArray PageFrame::Filled(const PageTexts& texts) const {
    return marked.Filled(texts.Texts());
}

std::vector<QString> ContentsFrame::Marks() {
    return {MarkedHtml::Mark(0), MarkedHtml::Mark(1)};
}

std::optional<ContentsFrame> ContentsFrame::Of(const std::vector<HtmlPage>& written) {
    ContentsFrame result;
    for (const HtmlPage& page : written) {
        // Each paragraph begins a line of what Qt writes; the marked line is followed by the empty paragraph
        // that the last line's end begins.
        const qsizetype last = page.paragraphs.lastIndexOf('\n');
        const qsizetype line = last > 0 ? page.paragraphs.lastIndexOf('\n', last - 1) : -1;
        if (line < 0) {
            return std::nullopt;
        }
        const QByteArray opening = page.opening + page.paragraphs.first(line);
        const QByteArray closing = page.paragraphs.sliced(last) + page.closing;
        if (&page != &written.front() && (opening != result.opening || closing != result.closing)) {
            return std::nullopt;
        }
        // A mark outside the line, in a text of the tariff's, would go unfilled.
        const auto marks = Marks();
        const auto holdsMark = [&](const QByteArray& part) {
            return std::ranges::any_of(marks,
                                       [&](const QString& mark) { return part.contains(mark.toUtf8()); });
        };
        auto marked = MarkedHtml::Of(page.paragraphs.sliced(line, last - line), marks, {});
        if (!marked || holdsMark(opening) || holdsMark(closing)) {
            return std::nullopt;
        }
        result.opening = opening;
        result.closing = closing;
        result.lines.push_back(std::move(*marked));
    }
    return result;
}

std::optional<QByteArray> ContentsFrame::Line(size_t way, const QString& label, const QString& target) const {
    const QString texts[] = {label, target};
    if (!lines.at(way).Fits(texts)) {
        return std::nullopt;
    }
    return lines[way].Filled(texts);
}

}  // namespace zq
