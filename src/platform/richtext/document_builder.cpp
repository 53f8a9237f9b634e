/*
 * Writes generated content into a text through a single cursor, inside one edit block that lasts
 * from the constructor to the destructor. Text, links and page fields all end in Write, which sets
 * the paragraph's format when it puts the first characters into it. NewPage only notes that a
 * break is due; the next content that is added clears the note and puts the break on its own
 * paragraph, so a page is never started for nothing.
 */
#include "platform/richtext/document_builder.h"

#include <QTextBlock>
#include <QTextTable>

#include <utility>

#include "platform/richtext/formats.h"
#include "platform/richtext/page_bands.h"

namespace zq {

// Covers only the character half of the style; alignment, indent, space before and keepWithNext
// are applied to the paragraph by Write.
QTextCharFormat TextStyle::Characters() const {
    QTextCharFormat format = EmptyFormat<QTextCharFormat>();
    format.setFontFamilies(DefaultFont().families());
    format.setFontPointSize(size);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    format.setFontUnderline(underline);
    format.setFontStrikeOut(strikeOut);
    format.setForeground(color);
    return format;
}

// Outside an edit block, Qt would scan the whole text again after each table.
DocumentBuilder::DocumentBuilder(QTextDocument& text, int position) : cursor(&text) {
    cursor.setPosition(position);
    cursor.beginEditBlock();
}

DocumentBuilder::~DocumentBuilder() {
    cursor.endEditBlock();
}

void DocumentBuilder::TxLoadFmtStr(const QString& text, const TextStyle& style) {
    const QTextCharFormat characters = style.Characters();
    const QStringList paragraphs = QString(text).remove('\r').split('\n');
    for (const QString& paragraph : paragraphs) {
        // Comparing addresses finds the first part even when a later one has the same text.
        // "a\n\nb" has three parts, so two paragraphs are started, and the empty middle one stays
        // as a blank line.
        if (&paragraph != &paragraphs.front()) {
            StartParagraph(characters);
        }
        Write(paragraph, style, characters);
    }
}

void DocumentBuilder::TxAddTxData(const QByteArray& stored) {
    if (stored.isEmpty()) {
        return;
    }
    // The cursor moves with the insertion, so the start is kept. The break is set afterwards, so
    // that it holds whatever paragraph format the stored text brings along.
    const int start = cursor.position();
    const bool breaks = std::exchange(pageBreakDue, false);
    InsertDocument(cursor, stored);
    if (breaks) {
        BreakPageAt(start);
    }
}

// The style is a copy, so a link is underlined and dark blue whatever the caller set, without
// changing the caller's own style.
void DocumentBuilder::AddLink(const QString& text, const QString& target, TextStyle style) {
    style.underline = true;
    style.color = Qt::darkBlue;
    QTextCharFormat characters = style.Characters();
    characters.setAnchor(true);
    characters.setAnchorHref(target);
    Write(text, style, characters);
}

void DocumentBuilder::AddPageField(PageField field, const TextStyle& style) {
    QTextCharFormat characters = style.Characters();
    characters.setProperty(kPageFieldProperty, static_cast<int>(field));
    Write(kPageFieldMark, style, characters);
}

QTextTable& DocumentBuilder::AddTable(int rows, const QTextTableFormat& format) {
    if (std::exchange(pageBreakDue, false)) {
        BreakPageAt(cursor.position());
    }
    // `format` must hold a width for each column and `rows` be at least 1, because Qt makes no
    // table without rows or columns and the result is used at once.
    QTextTable* table =
        cursor.insertTable(rows, static_cast<int>(format.columnWidthConstraints().size()), format);
    // One past the table's last position is the paragraph below it. Its format is cleared so that
    // it cannot carry on a page break or alignment from where the table was inserted.
    cursor.setPosition(table->lastPosition() + 1);
    cursor.setBlockFormat({});
    return *table;
}

void DocumentBuilder::NewPage() {
    // The paragraph must be ended before the flag is set, since StartParagraph does nothing while
    // a break is due. A second call in a row finds an empty paragraph and only sets the flag
    // again, so it adds no further page.
    if (!cursor.atBlockStart()) {
        StartParagraph(TextStyle().Characters());
    }
    pageBreakDue = true;
}

void DocumentBuilder::Write(const QString& text, const TextStyle& style, const QTextCharFormat& characters) {
    if (text.isEmpty()) {
        return;
    }
    // This has to be tested before the insertion moves the cursor. Later pieces of the same
    // paragraph change only characters: a centred piece after a left-aligned one stays on the
    // left.
    if (cursor.atBlockStart()) {
        QTextBlockFormat paragraph = EmptyFormat<QTextBlockFormat>();
        paragraph.setAlignment(style.alignment);
        paragraph.setLeftMargin(style.indent);
        paragraph.setTopMargin(style.spaceBefore);
        if (style.keepWithNext) {
            paragraph.setProperty(kKeepWithNextProperty, true);
        }
        cursor.mergeBlockFormat(paragraph);
    }
    if (std::exchange(pageBreakDue, false)) {
        BreakPageAt(cursor.position());
    }
    cursor.insertText(text, characters);
}

void DocumentBuilder::StartParagraph(const QTextCharFormat& characters) {
    // A page that is about to start needs no blank lines on either side of its break.
    if (!pageBreakDue) {
        // The empty block format keeps the new paragraph from inheriting margins, alignment or a
        // page break; the character format gives a blank line the height of its text.
        cursor.insertBlock({}, characters);
    }
}

void DocumentBuilder::BreakPageAt(int position) {
    QTextBlockFormat breaking = EmptyFormat<QTextBlockFormat>();
    breaking.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // A cursor of its own leaves the builder's where it is, and merging keeps the paragraph's
    // other settings.
    QTextCursor(cursor.document()->findBlock(position)).mergeBlockFormat(breaking);
}

void TxReplaceTxText(QTextDocument& text, const QString& marker, const QString& replacement) {
    // The found cursor has the marker selected, so inserting replaces it. The search goes
    // paragraph by paragraph, so a marker that spans two is not found, and the text then stays as
    // it was.
    if (QTextCursor found = text.find(marker); !found.isNull()) {
        found.insertText(replacement, found.charFormat());
    }
}

}  // namespace zq
