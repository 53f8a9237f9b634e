/*
 * Tells the format of a document from its bytes, brings whatever is not yet RTF into RTF, and
 * reads that into a new document or in at a cursor. Losses met on the way to RTF are added to
 * those of the RTF reader, so the caller gets one sum. LoadDocuments converts binary Word files
 * together in one run before it hands over any document. Pasting prefers RTF and sends HTML
 * through the same RTF step.
 */
#include "platform/richtext/formats.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocumentFragment>

#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/richtext/html.h"
#include "platform/richtext/paginator.h"
#include "platform/richtext/rtf.h"
#include "platform/richtext/rtf_encoding.h"
#include "platform/richtext/word_converter.h"

namespace zq {
namespace {

// CopySelection offers the first type alone; Paste tries them in this order.
constexpr const char* kRtfTypes[] = {"text/rtf", "application/rtf", "text/richtext"};

// A byte order mark chooses the encoding, and without one UTF-8 is assumed. A single invalid
// sequence has all the bytes read again in the Western code page: 0xE9 before a space is not
// UTF-8, for example.
QString Decoded(const QByteArray& bytes) {
    QStringDecoder decoder(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8),
                           QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (!decoder.hasError()) {
        return text;
    }
    const rtf::Node western(rtf::Node::Kind::Text, {bytes.constData(), size_t(bytes.size())});
    rtf::TextDecoder fallback;
    fallback.Add(western, rtf::kWesternCodePage, 0);
    return fallback.Take();
}

// Only white space or an XML declaration may stand before the first tag, whose name must match
// whole: p and h1 count, pre does not.
bool IsHtml(const QByteArray& bytes) {
    static const QRegularExpression start(
        R"(\A\s*(<\?xml[^>]*>\s*)?<(!doctype html|!--|html|head|meta|body|p|div|table|h\d)\b)",
        QRegularExpression::CaseInsensitiveOption);
    return start.match(Decoded(bytes.left(512))).hasMatch();
}

// Everything foreign passes through RTF, so that the document never holds what it could not save. What the
// way there left out is added to `losses`.
QByteArray RtfOfHtml(const QString& html, ReadingLosses& losses) {
    const auto text = NewText();
    losses += ReadHtml(*text, html);
    return WriteRtf(*text);
}

// Plain text has no mark of its own, so it is what remains when the other tests fail. Only the
// HTML branch adds to `losses`.
QByteArray RtfOf(const QByteArray& bytes, ReadingLosses& losses) {
    if (IsRtf(bytes)) {
        return bytes;
    }
    if (IsBinaryWord(bytes)) {
        WordConverter converter;
        const int number = converter.Add(bytes);
        converter.Run();
        return converter.Rtf(number);
    }
    if (IsHtml(bytes)) {
        return RtfOfHtml(Decoded(bytes), losses);
    }
    const QString plain = Decoded(bytes);
    // Characters below the tab betray binary data. UTF-16 without a byte order mark fails here
    // too, since "a" is then 61 00 and decodes to a letter and a null character.
    if (std::ranges::any_of(plain, [](QChar character) { return character < u'\t'; })) {
        throw Error(ErrorKind::Outside, ErrorNumber::BadFormat,
                    "The document is damaged or in an unknown format.");
    }
    const auto text = NewText();
    text->setPlainText(plain);
    return WriteRtf(*text);
}

/// Runs a step on a file, and has its error name the file.
template <class Step>
auto Loading(const QString& path, Step step) {
    try {
        return step();
    } catch (const Error& error) {
        Error named = error.Rephrased(QString("Could not load %1: %2").arg(path, error.Text()));
        named.subject = path;
        throw named;
    }
}

// RtfOf would accept a .csv file as plain text, hence the check of the ending. The error already
// holds the path, so callers keep this call outside Loading, which would name it twice.
QByteArray ReadDocumentFile(const QString& path) {
    const QByteArray bytes = ReadFile(path);
    if (!IsRtf(bytes) && !IsBinaryWord(bytes) && !IsHtml(bytes) &&
        !path.endsWith(".txt", Qt::CaseInsensitive)) {
        throw Error(ErrorKind::Outside, ErrorNumber::BadFormat,
                    QString("%1 is not a Word, RTF or HTML document.").arg(path), path);
    }
    return bytes;
}

/// Qt would give the paragraph's page break to every new line as well.
void InsertPlainText(QTextCursor& cursor, const QString& text) {
    // Makes the whole replacement a single undo step.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const int start = cursor.position();
    const QTextBlockFormat paragraph = cursor.blockFormat();
    QTextBlockFormat unbroken = paragraph;
    unbroken.clearProperty(QTextFormat::PageBreakPolicy);
    // New lines take over the format of the paragraph they split, so the page break is cleared
    // before the insertion.
    cursor.setBlockFormat(unbroken);
    cursor.insertText(text);
    // The text went in after `start`, so this still finds the first paragraph, which gets its own
    // page break back.
    QTextCursor(cursor.document()->findBlock(start)).setBlockFormat(paragraph);
    cursor.endEditBlock();
}

}  // namespace

RichDocument ReadDocument(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        return {};
    }
    ReadingLosses losses;
    const QByteArray rtf = RtfOf(bytes, losses);
    RichDocument document = ReadRtf(rtf);
    document.losses += losses;
    return document;
}

// The conversion to RTF comes before the first change, so bytes that cannot be read leave the text
// and the selection as they were.
ReadingLosses InsertDocument(QTextCursor& cursor, const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        return {};
    }
    ReadingLosses losses;
    const QByteArray rtf = RtfOf(bytes, losses);
    return InsertRtf(cursor, rtf) += losses;
}

QByteArray WriteDocument(const RichDocument& document, DocumentFormat format) {
    switch (format) {
        case DocumentFormat::Html:
            return WriteHtml(*document.body);
        case DocumentFormat::Pdf:
            return WritePdf(document);
        // Stored, Rtf and Word all come out as RTF.
        default:
            return WriteRtf(document);
    }
}

RichDocument LoadDocument(const QString& path) {
    const QByteArray bytes = ReadDocumentFile(path);
    return Loading(path, [&] { return ReadDocument(bytes); });
}

void LoadDocuments(const QStringList& paths, const std::function<void(int, RichDocument)>& take,
                   const std::function<void(int)>& progress) {
    WordConverter converter;
    QHash<QString, int> numbers;
    for (const QString& path : paths) {
        // A path listed twice is converted once. The bytes of other files are dropped here and
        // read again below, so they do not pile up in memory.
        if (const QByteArray bytes = ReadDocumentFile(path); IsBinaryWord(bytes) && !numbers.contains(path)) {
            numbers[path] = converter.Add(bytes);
        }
    }
    converter.Run([&](int done) {
        if (progress) {
            // Whatever is not waiting for the converter counts as ready from the start: with 5
            // paths and 3 distinct Word files, a `done` of 1 reports 3.
            progress(static_cast<int>(paths.size() - numbers.size()) + done);
        }
    });
    // An error here comes after earlier documents have gone to `take`, while one in the first loop
    // comes before any has.
    for (int index = 0; index < paths.size(); ++index) {
        const QString& path = paths[index];
        take(index, numbers.contains(path)
                        ? Loading(path, [&] { return ReadRtf(converter.Rtf(numbers[path])); })
                        : LoadDocument(path));
    }
}

void SaveDocument(const RichDocument& document, const QString& path, DocumentFormat format) {
    // The bytes are complete before WriteFile is called, so a failure to produce them does not
    // touch the file.
    WriteFile(path, WriteDocument(document, format));
}

std::unique_ptr<QMimeData> CopySelection(const QTextCursor& selection) {
    const auto text = NewText();
    // The writers take a whole text, so the selection is first put into one of its own.
    QTextCursor(text.get()).insertFragment(selection.selection());
    auto data = std::make_unique<QMimeData>();
    data->setData(kRtfTypes[0], WriteRtf(*text));
    data->setHtml(text->toHtml());
    data->setText(PlainText(*text));
    return data;
}

bool CanPaste(const QMimeData& data) {
    return data.hasText() || data.hasHtml() || data.hasImage() ||
           std::ranges::any_of(kRtfTypes, [&](const char* type) { return data.hasFormat(type); });
}

ReadingLosses Paste(QTextCursor& cursor, const QMimeData& data) {
    for (const char* type : kRtfTypes) {
        if (const QByteArray bytes = data.data(type); IsRtf(bytes)) {
            return InsertRtf(cursor, bytes);
        }
    }
    // Some programs offer a picture of the text they copy; the text then wins.
    if (data.hasImage() && !data.hasText()) {
        QBuffer png;
        // Saving a null image fails, and the selection then stays.
        if (qvariant_cast<QImage>(data.imageData()).save(&png, "png")) {
            cursor.insertImage(PictureFormat(png.data()));
        }
    } else if (data.hasHtml()) {
        ReadingLosses losses;
        const QByteArray rtf = RtfOfHtml(data.html(), losses);
        return InsertRtf(cursor, rtf) += losses;
    } else {
        InsertPlainText(cursor, data.text());
    }
    return {};
}

}  // namespace zq
