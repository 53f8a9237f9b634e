#pragma once

#include <QFont>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>

#include <memory>

// The document, and how its features are held in Qt's formats. What is listed here survives saving.
//
// Lengths     Pixels at 96 to the inch, with fractions; the page set-up is in twips and fonts in points.
// Characters  Family, point size, weight, italic, underline, strike-out, capitals, super- and subscript,
//             foreground and background. A hyperlink is `anchor` with `anchorHref`.
// Paragraphs  Alignment, the four margins, `textIndent`, `lineHeight` (proportional, minimum or fixed),
//             `tabPositions` (from the page's or cell's left margin) and background.
// Page break  `PageBreak_AlwaysBefore` on the paragraph or table that starts the page; never a character.
// Lists       A QTextList, whose `indent` counts steps of kIndentStep on top of the paragraph's left margin.
//             Qt counts every list from 1, so any other number ("4.", "2.1.3") is text followed by a tab in
//             a paragraph with a hanging indent.
// Tables      TableFormat(), with an alignment or left margin, heading rows and merged cells. Borders,
//             padding, background and vertical alignment belong to each cell. Tables do not nest.
// Pictures    PictureFormat(). The name is a data URL, so a picture travels with any copy of its text. One
//             that came as a metafile, or could not be read, also keeps its RTF as it came (see
//             kSourcePictureProperty), and is saved as that.
// Fields      See PageField.

namespace zq {

constexpr int kTwipsPerInch = 1440;
constexpr int kTwipsPerPixel = 15;
/// Every text's `indentWidth`, in pixels.
constexpr qreal kIndentStep = 24;

[[nodiscard]] constexpr qreal TwipsToPixels(int twips) {
    return static_cast<qreal>(twips) / kTwipsPerPixel;
}
[[nodiscard]] constexpr int PixelsToTwips(qreal pixels) {
    return qRound(pixels * kTwipsPerPixel);
}

/// The paper and its margins, in twips.
struct PageSetup {
    int width = 12240;
    int height = 15840;
    int left = 1440;
    int right = 1440;
    int top = 1440;
    int bottom = 1440;
    int headerDistance = 720;  ///< From the paper's top edge to the top of the header.
    int footerDistance = 720;  ///< From the paper's bottom edge to the bottom of the footer.

    [[nodiscard]] int TextWidth() const { return width - left - right; }
    [[nodiscard]] int TextHeight() const { return height - top - bottom; }
    bool operator==(const PageSetup&) const = default;
};

/// Arial 10.
[[nodiscard]] QFont DefaultFont();

/// A format of that kind with nothing set, to be used in place of a default-constructed one wherever texts
/// are made side by side. Qt gives a format that it makes from nothing a copy of the application's font,
/// taken under a lock that every thread shares, so that threads making pages would queue for it at every run
/// of text; a copy of this one takes no lock.
template <class Format>
[[nodiscard]] Format EmptyFormat();

/// An empty text with the default font, tab distance and indent step, no margin, and undo switched off.
[[nodiscard]] std::unique_ptr<QTextDocument> NewText();
/// A copy with undo switched off.
[[nodiscard]] std::unique_ptr<QTextDocument> CloneText(const QTextDocument& text);

/// What reading a document from elsewhere left out or may have got wrong, for the user to be told.
struct ReadingLosses {
    bool hiddenText = false;  ///< Text formatted as hidden, which a document here cannot hold.
    int unreadPictures = 0;   ///< Pictures that could not be converted; a frame of their size stands in.
    bool unknownCharacters = false;  ///< Text in a character set that could only be guessed.
    /// Changes tracked and never accepted: the deletions are left out, the insertions kept as plain text.
    bool trackedChanges = false;
    bool readingsLeftOut = false;  ///< Readings set above text (ruby), which a document here cannot hold.

    ReadingLosses& operator+=(const ReadingLosses& more);
    /// One text that tells all of them; empty when nothing was lost.
    [[nodiscard]] QString Text() const;
};

/// A text with what surrounds it on the page. The three parts are never null; an unused one is empty.
struct RichDocument {
    std::unique_ptr<QTextDocument> body = NewText();
    std::unique_ptr<QTextDocument> header = NewText();
    std::unique_ptr<QTextDocument> footer = NewText();
    PageSetup page;
    ReadingLosses losses;  ///< Of the reading that made it.
};

/// The text with "\n" for the end of each paragraph, line and cell and a blank for each picture, so that an
/// index into it is a cursor position.
[[nodiscard]] QString PlainText(const QTextDocument& text);

/// A number that is known only once the text is on pages. In the text it is the character kPageFieldMark
/// with kPageFieldProperty; other characters that merely inherited the property are ordinary text.
enum class PageField { None, PageNumber, PageCount };
constexpr int kPageFieldProperty = QTextFormat::UserProperty + 1;
constexpr QChar kPageFieldMark = u'#';

/// The field that a kPageFieldMark in this format stands for.
[[nodiscard]] PageField PageFieldOf(const QTextCharFormat& format);

/// A picture shown as a drawing of a metafile, or as a frame because it could not be read, holds in this
/// property the RTF group that it came in, and in kSourcePictureSizeProperty the size at which it was shown
/// then. Saved at that size, it is written as that group again, so that the user's picture outlives every
/// saving.
constexpr int kSourcePictureProperty = QTextFormat::UserProperty + 2;
constexpr int kSourcePictureSizeProperty = QTextFormat::UserProperty + 3;

/// Makes what follows the cursor start a page. Does nothing inside a table.
void InsertPageBreak(QTextCursor& cursor);

/// The format for QTextCursor::insertImage of a picture file's bytes, shown at `size` or else at its own.
/// PNG and JPEG are kept as they are, other kinds of pixels become PNG. Its name is empty when that is no
/// picture, or a drawing, which could name other files to be read.
[[nodiscard]] QTextImageFormat PictureFormat(const QByteArray& bytes, QSizeF size = {});
/// The PNG or JPEG file of a picture; empty when the format only refers to one.
[[nodiscard]] QByteArray PictureBytes(const QTextImageFormat& format);

/// A table with columns of these widths, whose cells touch and share their borders.
[[nodiscard]] QTextTableFormat TableFormat(const QList<qreal>& columnWidths);
/// A cell with the usual padding and a line of this width all round; none for 0.
[[nodiscard]] QTextTableCellFormat CellFormat(qreal borderWidth = 1, const QColor& borderColor = Qt::black);

}  // namespace zq
