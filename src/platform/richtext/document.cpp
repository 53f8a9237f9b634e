/*
 * Makes the texts and formats that rich documents are built from, so that they share one font, tab
 * distance, indent step and way of holding pictures. Pictures make a round trip: PictureFormat
 * packs the image file into the format's name, and PictureBytes unpacks it from there.
 * ReadingLosses collects what a reading could not keep and words it for the user.
 */
#include "platform/richtext/document.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>

namespace zq {
namespace {

// 720 / 15 puts the tab stops 48 pixels apart, which is half an inch.
constexpr int kDefaultTabTwips = 720;
// 108 / 15 gives 7.2 pixels on the left and on the right of a cell.
constexpr int kCellPaddingTwips = 108;

}  // namespace

QFont DefaultFont() {
    QFont font("Arial", 10);
    // Hinted glyphs have other widths on the screen than on paper.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Like word processors, no ligatures: they would keep "filing" from being found in a PDF.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

template <class Format>
Format EmptyFormat() {
    // Setting a property makes the format allocate its data, and clearing it leaves that data in
    // place with nothing set. The properties in document.h start one higher, so this number does
    // not collide with them.
    constexpr int kScratchProperty = QTextFormat::UserProperty;
    static const Format empty = [] {
        Format format;
        format.setProperty(kScratchProperty, true);
        format.clearProperty(kScratchProperty);
        return format;
    }();
    // The copy takes a part of its own at once, so that no other thread ever shares the one of `empty`, in
    // which Qt keeps what it works out when first asked.
    Format format = empty;
    format.clearProperty(kScratchProperty);
    return format;
}

// The template's body is in this file alone, so a format type that is not listed here compiles
// elsewhere but fails to link.
template QTextCharFormat EmptyFormat<QTextCharFormat>();
template QTextBlockFormat EmptyFormat<QTextBlockFormat>();
template QTextTableCellFormat EmptyFormat<QTextTableCellFormat>();
template QTextImageFormat EmptyFormat<QTextImageFormat>();

std::unique_ptr<QTextDocument> NewText() {
    auto text = std::make_unique<QTextDocument>();
    text->setUndoRedoEnabled(false);
    text->setDefaultFont(DefaultFont());
    text->setDocumentMargin(0);
    text->setIndentWidth(kIndentStep);
    QTextOption option = text->defaultTextOption();
    option.setTabStopDistance(TwipsToPixels(kDefaultTabTwips));
    // A word longer than its line is broken inside the word instead of running past the margin.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    text->setDefaultTextOption(option);
    text->setModified(false);
    return text;
}

std::unique_ptr<QTextDocument> CloneText(const QTextDocument& text) {
    // Qt crashes when it copies a text that is nothing but an empty list item.
    if (text.isEmpty() && text.begin().textList() != nullptr) {
        return NewText();
    }
    std::unique_ptr<QTextDocument> copy(text.clone());
    // These are set on the copy explicitly, so that list indents and the margin match the source
    // whatever QTextDocument::clone carries over.
    copy->setUndoRedoEnabled(false);
    copy->setIndentWidth(text.indentWidth());
    copy->setDocumentMargin(text.documentMargin());
    return copy;
}

QString PlainText(const QTextDocument& text) {
    // One character replaces one, so the positions after a picture do not shift.
    return text.toPlainText().replace(QChar::ObjectReplacementCharacter, u' ');
}

PageField PageFieldOf(const QTextCharFormat& format) {
    // A format without the property gives 0, which is PageField::None; None therefore has to stay
    // the first value.
    return static_cast<PageField>(format.intProperty(kPageFieldProperty));
}

void InsertPageBreak(QTextCursor& cursor) {
    if (cursor.currentTable() != nullptr) {
        return;
    }
    QTextBlockFormat format = cursor.blockFormat();
    // An ordinary paragraph with the cursor at its start takes the break itself. At the very start
    // of the text, or where the paragraph already has a break policy, that would not add a page,
    // so a new block with the break is inserted and what stands before it stays as a page of its
    // own. In the middle of a paragraph the same insertion splits it.
    const bool startsPage = cursor.atStart() || format.pageBreakPolicy() != QTextFormat::PageBreak_Auto;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (cursor.atBlockStart() && !startsPage) {
        cursor.setBlockFormat(format);
    } else {
        cursor.insertBlock(format);
    }
}

QTextImageFormat PictureFormat(const QByteArray& bytes, QSizeF size) {
    QBuffer source;
    source.setData(bytes);
    QImageReader reader(&source);
    const QByteArray kind = reader.format();
    // Only kinds that hold nothing but their own pixels: a drawing may name other files, which its reader
    // would read (a pipe stalling it for good), and so bring a picture from the user's disk into the text.
    static const QByteArrayList kOwnPixels = {"png", "jpeg", "gif", "bmp", "ico",
                                              "ppm", "pgm",  "pbm", "xbm", "xpm"};
    if (!kOwnPixels.contains(kind)) {
        return {};
    }
    if (kind != "png" && kind != "jpeg") {
        QBuffer png;
        // The second call sees "png" and so goes no deeper. An image that cannot be decoded is
        // null, fails to save and yields the format without a name.
        return reader.read().save(&png, "png") ? PictureFormat(png.data(), size) : QTextImageFormat();
    }
    // Nothing is decoded for PNG and JPEG; the size is asked only to refuse a damaged header and
    // to serve as the default.
    const QSize ownSize = reader.size();
    if (ownSize.isEmpty()) {
        return {};
    }
    // A size counts as empty when either side is zero or less: the default of -1 by -1 and 200 by
    // 0 both show the picture at its own size.
    const QSizeF shown = size.isEmpty() ? ownSize : size;
    QTextImageFormat format;
    // PictureBytes depends on this layout: neither the part before the base64 text nor base64
    // itself contains another comma, so the first comma marks where the data begins.
    format.setName(QString::fromLatin1("data:image/" + kind + ";base64," + bytes.toBase64()));
    format.setWidth(shown.width());
    format.setHeight(shown.height());
    return format;
}

QByteArray PictureBytes(const QTextImageFormat& format) {
    const QString name = format.name();
    if (!name.startsWith("data:")) {
        return {};
    }
    return QByteArray::fromBase64(QStringView(name).mid(name.indexOf(u',') + 1).toLatin1());
}

QTextTableFormat TableFormat(const QList<qreal>& columnWidths) {
    QList<QTextLength> constraints;
    for (const qreal width : columnWidths) {
        // DocumentBuilder::AddTable takes its number of columns from the count of these
        // constraints, so there must be one for each column.
        constraints.append(QTextLength(QTextLength::FixedLength, width));
    }
    QTextTableFormat format;
    format.setColumnWidthConstraints(constraints);
    // The table draws no line of its own; visible lines come from the border that CellFormat puts
    // on each cell.
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    return format;
}

QTextTableCellFormat CellFormat(qreal borderWidth, const QColor& borderColor) {
    QTextTableCellFormat format = EmptyFormat<QTextTableCellFormat>();
    format.setLeftPadding(TwipsToPixels(kCellPaddingTwips));
    format.setRightPadding(TwipsToPixels(kCellPaddingTwips));
    // With a width of 0 no border property is set at all, rather than one of zero width.
    if (borderWidth > 0) {
        format.setBorder(borderWidth);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderBrush(borderColor);
    }
    return format;
}

// Flags stay set once either side has them, and pictures add up: 2 and 3 unread make 5. A new
// field has to be added both here and in Text().
ReadingLosses& ReadingLosses::operator+=(const ReadingLosses& more) {
    hiddenText = hiddenText || more.hiddenText;
    unreadPictures += more.unreadPictures;
    unknownCharacters = unknownCharacters || more.unknownCharacters;
    trackedChanges = trackedChanges || more.trackedChanges;
    readingsLeftOut = readingsLeftOut || more.readingsLeftOut;
    return *this;
}

QString ReadingLosses::Text() const {
    QStringList lines;
    if (hiddenText) {
        lines << "Hidden text was left out.";
    }
    if (unreadPictures == 1) {
        lines << "1 picture could not be read; an empty frame of its size stands in its place.";
    } else if (unreadPictures > 1) {
        lines << QString("%1 pictures could not be read; empty frames of their size stand in their place.")
                     .arg(unreadPictures);
    }
    if (trackedChanges) {
        lines
            << "Tracked changes that nobody had accepted came in as accepted: the deleted text is left out, "
               "the inserted text kept as ordinary text.";
    }
    if (readingsLeftOut) {
        lines << "Readings set above the text (ruby) were left out; the text they belong to came in.";
    }
    if (unknownCharacters) {
        lines << "Some text is in a character set that is not known here, and may show wrong characters.";
    }
    // The separator stands only between lines, so hidden text plus three unread pictures gives two
    // lines, and no losses give an empty string.
    return lines.join('\n');
}

}  // namespace zq
