#include "platform/richtext/html.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextList>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/richtext/document.h"
#include "platform/richtext/list_numbers.h"
#include "platform/richtext/metafile.h"

namespace zq {
namespace {

/// Qt writes a cell's padding without a unit, which browsers ignore, and names no stand-in for Arial.
QByteArray ForBrowsers(QString html) {
    // Angle brackets in the text are escaped, so what is followed by ">" before any "<" is inside a tag.
    static const QRegularExpression padding(R"((padding-\w+:[\d.]+);(?=[^<>]*>))");
    static const QRegularExpression arial(R"((font-family:'Arial');(?=[^<>]*>))");
    return html.replace(padding, R"(\1px;)").replace(arial, R"(\1,'Liberation Sans',sans-serif;)").toUtf8();
}

/// A browser would show "(c)" as "c.", and would count a list from 1 again
/// after every paragraph that interrupts it.
void SpellOutListNumbers(QTextDocument& text) {
    // From the end, so that taking an item out of its list renumbers none that is still to come.
    for (QTextBlock block = text.lastBlock(); block.isValid(); block = block.previous()) {
        const QTextList* list = block.textList();
        if (list == nullptr || IsBulleted(list->format().style())) {
            continue;
        }
        QTextBlockFormat format = block.blockFormat();
        format.setLeftMargin(format.leftMargin() + std::max(list->format().indent(), 1) * kIndentStep);
        format.setTextIndent(format.textIndent() - kIndentStep);
        QTextCharFormat labelFormat = EmptyFormat<QTextCharFormat>();
        labelFormat.setFont(block.charFormat().font(), QTextCharFormat::FontPropertiesSpecifiedOnly);
        QTextCursor cursor(block);
        cursor.insertText(list->itemText(block) + u' ', labelFormat);
        block.textList()->remove(block);
        format.setObjectIndex(-1);
        cursor.setBlockFormat(format);
    }
}

/// Whether an item of a numbered list needs its number spelled out.
bool HasNumberedItems(const QTextDocument& text) {
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        if (const QTextList* list = block.textList();
            list != nullptr && !IsBulleted(list->format().style())) {
            return true;
        }
    }
    return false;
}

/// Stands for a page break until the text is read, since Qt honours one only before a paragraph.
constexpr QChar kPageBreakMark = QChar(0xFDD2);

/// Qt reads the lengths of margins, paddings and indents in pixels alone.
QString InPixels(const QString& declarations) {
    static const QRegularExpression spacing(
        R"(((?:margin|padding)(?:-(?:left|right|top|bottom))?|text-indent)\s*:\s*([^;"'}]*))",
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression length(R"((?<![\w.])(-?(?:\d+\.?\d*|\.\d+))\s*(pt|pc|in|cm|mm)\b)",
                                           QRegularExpression::CaseInsensitiveOption);
    static const QHash<QString, double> kPixelsPer = {
        {"pt", 96.0 / 72}, {"pc", 16}, {"in", 96}, {"cm", 96 / 2.54}, {"mm", 9.6 / 2.54}};
    QString result;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& declaration : spacing.globalMatch(declarations)) {
        QString value = declaration.captured(2);
        QString converted;
        qsizetype at = 0;
        for (const QRegularExpressionMatch& match : length.globalMatch(value)) {
            const double pixels =
                match.captured(1).toDouble() * kPixelsPer.value(match.captured(2).toLower());
            converted += value.mid(at, match.capturedStart() - at) + QString::number(pixels, 'f', 2) + "px";
            at = match.capturedEnd();
        }
        converted += value.mid(at);
        result += declarations.mid(done, declaration.capturedStart(2) - done) + converted;
        done = declaration.capturedEnd(2);
    }
    return result + declarations.mid(done);
}

/// Qt keeps a paragraph's side margins in whole pixels, though its indent of the first line in fractions, so
/// that a hanging indent of 10.8 pt would come out with two halves that differ. The margins of each list of
/// declarations that holds a fraction are kept here, and the list marked with the number of its entry, which
/// Qt gives the paragraphs that it styles.
class ExactMargins {
public:
    /// Declarations in pixels, marked when they give a side margin with a fraction.
    QString Marked(const QString& declarations) {
        static const QRegularExpression margin(R"((?:^|[;{\s])margin(-left|-right)?\s*:\s*([^;"'}]*))",
                                               QRegularExpression::CaseInsensitiveOption);
        Sides sides;
        for (const QRegularExpressionMatch& match : margin.globalMatch(declarations)) {
            const QStringList values = match.captured(2).split(u' ', Qt::SkipEmptyParts);
            const QString side = match.captured(1).toLower();
            // The short form gives top, right, bottom and left, the sides missing from it taking those
            // opposite them.
            const bool shortForm = side.isEmpty();
            const qsizetype rightAt = shortForm && values.size() > 1 ? 1 : 0;
            const qsizetype leftAt = shortForm && values.size() == 4 ? 3 : rightAt;
            if (side == "-left" || shortForm) {
                sides.left = Pixels(values.value(leftAt));
            }
            if (side == "-right" || shortForm) {
                sides.right = Pixels(values.value(rightAt));
            }
        }
        const auto fraction = [](std::optional<qreal> pixels) {
            return pixels && *pixels != std::trunc(*pixels);
        };
        if (!fraction(sides.left) && !fraction(sides.right)) {
            return declarations;
        }
        entries.push_back(sides);
        return declarations + ";-qt-user-state:" + QString::number(entries.size() - 1);
    }

    /// Gives the marked paragraphs their margins, where Qt took them from the marked declarations.
    void Apply(QTextDocument& text) const {
        for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
            const int entry = block.userState();
            if (entry < 0) {
                continue;
            }
            block.setUserState(-1);
            if (entry >= std::ssize(entries)) {
                continue;
            }
            QTextBlockFormat format = block.blockFormat();
            const Sides& sides = entries[entry];
            if (sides.left && std::abs(format.leftMargin() - *sides.left) < 1) {
                format.setLeftMargin(*sides.left);
            }
            if (sides.right && std::abs(format.rightMargin() - *sides.right) < 1) {
                format.setRightMargin(*sides.right);
            }
            QTextCursor(block).setBlockFormat(format);
        }
    }

private:
    struct Sides {
        std::optional<qreal> left;
        std::optional<qreal> right;
    };

    static std::optional<qreal> Pixels(const QString& value) {
        bool number = false;
        const qreal pixels = QString(value).remove("px", Qt::CaseInsensitive).toDouble(&number);
        return number ? std::optional(pixels) : std::nullopt;
    }

    std::vector<Sides> entries;
};

QString Prepared(const QString& html, ExactMargins& margins) {
    static const QRegularExpression styled(
        R"((\bstyle\s*=\s*)("[^"]*"|'[^']*')|(<style\b[^>]*>)(.*?)(</style>))",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression breakingLine(R"(<br\b[^>]*page-break-before\s*:\s*always[^>]*>)",
                                                 QRegularExpression::CaseInsensitiveOption);
    // A browser reads a style sheet inside the marks of a comment, which hide it from older browsers.
    static const QRegularExpression commentMarks(R"(<!--|-->)");
    static const QRegularExpression rule(R"(\{([^{}]*)\})");
    QString result;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : styled.globalMatch(html)) {
        QString prepared;
        if (match.capturedStart(2) >= 0) {
            const QString quoted = match.captured(2);
            prepared =
                quoted.front() + margins.Marked(InPixels(quoted.mid(1, quoted.size() - 2))) + quoted.back();
            result += html.mid(done, match.capturedStart(2) - done) + prepared;
            done = match.capturedEnd(2);
            continue;
        }
        const QString sheet = InPixels(QString(match.captured(4)).remove(commentMarks));
        qsizetype ruleDone = 0;
        for (const QRegularExpressionMatch& body : rule.globalMatch(sheet)) {
            prepared +=
                sheet.mid(ruleDone, body.capturedStart(1) - ruleDone) + margins.Marked(body.captured(1));
            ruleDone = body.capturedEnd(1);
        }
        prepared += sheet.mid(ruleDone);
        result += html.mid(done, match.capturedStart(4) - done) + prepared;
        done = match.capturedEnd(4);
    }
    result += html.mid(done);
    return result.replace(breakingLine, QString(kPageBreakMark));
}

/// Turns each mark into a page break before what follows it.
void BreakPagesAtMarks(QTextDocument& text) {
    for (QTextCursor mark = text.find(QString(kPageBreakMark)); !mark.isNull();
         mark = text.find(QString(kPageBreakMark), mark)) {
        mark.removeSelectedText();
        if (mark.atBlockEnd() && mark.block().next().isValid()) {
            mark.movePosition(QTextCursor::NextBlock);
        } else if (!mark.atBlockStart()) {
            mark.insertBlock();
        }
        QTextBlockFormat format = mark.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        mark.setBlockFormat(format);
    }
}

/// The bytes of a picture that a page names: its data, or an ordinary local file no larger than any picture
/// nor than what is left of `budget`, from which it is taken.
QByteArray PictureSource(const QString& name, qint64& budget) {
    if (name.startsWith("data:", Qt::CaseInsensitive)) {
        QTextImageFormat format;
        format.setName(name);
        return PictureBytes(format);
    }
    const QUrl url(name);
    if (!url.isLocalFile()) {
        return {};
    }
    constexpr qint64 kLargestPicture = 32 << 20;
    std::optional<QByteArray> bytes = ReadOrdinaryFile(url.toLocalFile(), std::min(kLargestPicture, budget));
    budget -= bytes ? bytes->size() : 0;
    return bytes ? *std::move(bytes) : QByteArray();
}

/// Puts each picture's bytes into the text, or an empty frame of its size; gives the number of frames.
int HoldPictures(QTextDocument& text) {
    struct Shown {
        int position;
        int length;
        QTextImageFormat format;
    };
    std::vector<Shown> pictures;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            if (part.charFormat().isImageFormat()) {
                pictures.push_back({part.position(), part.length(), part.charFormat().toImageFormat()});
            }
        }
    }
    // A short page can name one large file many times, each a copy of its own in the text.
    constexpr qint64 kLargestFromFiles = 64 << 20;
    qint64 budget = kLargestFromFiles;
    int frames = 0;
    for (const Shown& shown : pictures) {
        const QSizeF size(shown.format.width(), shown.format.height());
        QTextImageFormat held = PictureFormat(PictureSource(shown.format.name(), budget), size);
        if (held.name().isEmpty()) {
            frames += shown.length;
            constexpr qreal kUnknownSide = 96;
            const QSizeF framed(size.width() > 0 ? size.width() : kUnknownSide,
                                size.height() > 0 ? size.height() : kUnknownSide);
            held = PictureFormat(EmptyFramePng(framed), framed);
        }
        QTextCursor picture(&text);
        picture.setPosition(shown.position);
        picture.setPosition(shown.position + shown.length, QTextCursor::KeepAnchor);
        picture.setCharFormat(held);
    }
    return frames;
}

}  // namespace

ReadingLosses ReadHtml(QTextDocument& text, const QString& html) {
    ExactMargins margins;
    text.setHtml(Prepared(html, margins));
    margins.Apply(text);
    BreakPagesAtMarks(text);
    return {.unreadPictures = HoldPictures(text)};
}

QByteArray WriteHtml(const QTextDocument& text) {
    // The numbers are spelled out in a copy, which costs about as much as writing the text.
    if (!HasNumberedItems(text)) {
        return ForBrowsers(text.toHtml());
    }
    const auto copy = CloneText(text);
    SpellOutListNumbers(*copy);
    return ForBrowsers(copy->toHtml());
}

HtmlPage WriteHtmlPage(const QTextDocument& text) {
    const QByteArray html = WriteHtml(text);
    // The body's tag holds only the default font's style, in which no ">" can stand.
    const qsizetype bodyTag = html.indexOf("<body");
    const qsizetype begin = bodyTag < 0 ? -1 : html.indexOf('>', bodyTag) + 1;
    const qsizetype end = html.lastIndexOf("</body>");
    if (begin <= 0 || end < begin) {
        throw Error(ErrorKind::Program, ErrorNumber::Internal, "A web page was written without its body.");
    }
    return {html.first(begin), html.sliced(begin, end - begin), html.sliced(end)};
}

}  // namespace zq
