#pragma once

#include <QString>

#include <optional>
#include <span>
#include <vector>

#include "platform/richtext/html.h"

// Web pages that differ from one another only in a few plain texts cost Qt as much to write as to make: these
// write such a page once with marks where the texts go, and then fill the marks in for each page.

namespace zq {

/// Bytes of a web page that Qt wrote with marks in place of some of its texts.
class MarkedHtml {
public:
    /// Stands for the text of that number: characters that no text may hold, which Qt keeps as they are.
    [[nodiscard]] static QString Mark(int text);

    /// Of what Qt wrote with the marks of the texts given (an empty text: none given). `inHead` tells which
    /// stand in the head, where Qt puts a text as it stands, unescaped. None where a mark given does not
    /// stand there exactly once, or one not given does: a text of the page's own held it.
    [[nodiscard]] static std::optional<MarkedHtml> Of(const QByteArray& written,
                                                      std::span<const QString> marks,
                                                      std::vector<bool> inHead);

    /// Whether Qt would write those texts in place of the marks: plain characters only, no ">" in the head,
    /// and a text given where a mark stands, none where none does.
    [[nodiscard]] bool Fits(std::span<const QString> texts) const;
    [[nodiscard]] QByteArray Filled(std::span<const QString> texts) const;

private:
    std::vector<QByteArray> pieces;  ///< Around the marks.
    std::vector<int> slots;          ///< The text whose mark follows each piece but the last.
    std::vector<bool> inHead;
};

/// What differs from one section's web page to the next, besides its text.
struct PageTexts {
    QString subject;   ///< Ends the title of the page.
    QString previous;  ///< The targets of the links to the pages around, as written; no link where empty.
    QString next;
    QString effective;  ///< The date.
    QString heading;    ///< None on a title page.
    bool headingStandsAlone = true;

    [[nodiscard]] std::vector<QString> Texts() const { return {subject, previous, next, effective, heading}; }
};

/// The part of a section's web page above its text, written with marks.
class PageFrame {
public:
    /// The marks for a page with or without those parts.
    [[nodiscard]] static PageTexts Marks(bool previous, bool next, bool heading);
    /// Of the page written with those marks and no text, which ends with the empty paragraph that the text
    /// takes for its first. None where a mark is confused, or the page does not end so.
    [[nodiscard]] static std::optional<PageFrame> Of(const PageTexts& marks, const HtmlPage& written);

    /// Whether a page's texts fit, and its text goes below its heading.
    [[nodiscard]] bool Fits(const PageTexts& texts) const;
    /// The frame filled in, to be followed by the paragraphs of the page's text.
    [[nodiscard]] QByteArray Filled(const PageTexts& texts) const;

private:
    explicit PageFrame(MarkedHtml marked) : marked(std::move(marked)) {}

    MarkedHtml marked;
};

/// A contents page of lines that each hold one link: written with a marked line for each way of setting a
/// line off, and then with each line of the page in its way.
class ContentsFrame {
public:
    /// The marks of a line's label and its link's target.
    [[nodiscard]] static std::vector<QString> Marks();
    /// Of the contents pages written with one marked line each, a page for each way, in the order of the
    /// ways. None where a mark is confused, or the pages written differ other than in their line.
    [[nodiscard]] static std::optional<ContentsFrame> Of(const std::vector<HtmlPage>& written);

    /// The line in the way of that number, or none where its texts do not fit.
    [[nodiscard]] std::optional<QByteArray> Line(size_t way, const QString& label,
                                                 const QString& target) const;
    [[nodiscard]] const QByteArray& Opening() const { return opening; }
    [[nodiscard]] const QByteArray& Closing() const { return closing; }

private:
    QByteArray opening;  ///< Up to the first line.
    std::vector<MarkedHtml> lines;
    QByteArray closing;  ///< After the last line.
};

}  // namespace zq
