// Documents that other programs wrote, read as a new user would bring them: old word processors, other code
// pages, odd nesting, and what was left out of them told.

#include <QImage>
#include <QMimeData>
#include <QTextBlock>

#include "platform/os/error.h"
#include "platform/richtext/formats.h"
#include "platform/richtext/rtf.h"
#include "support/testing.h"

namespace zq {
namespace {

QString Words(const RichDocument& document) {
    return PlainText(*document.body).trimmed();
}

TEST(ForeignText, MacAndOtherCodePagesAreDecodedAndAGuessIsTold) {
    struct Case {
        const char* name;
        QByteArray rtf;
        QString words;
        bool guessed;
    };
    const Case cases[] = {
        {"Mac Roman", R"({\rtf1\mac caf\'8e \'d2quoted\'d3})", "café “quoted”", false},
        {"Mac Japanese by code page", R"({\rtf1\mac\ansicpg10001 \'93\'fa\'96\'7b\'8c\'ea})", "日本語",
         false},
        {"Mac Japanese by font",
         R"({\rtf1\mac{\fonttbl{\f0 Times;}{\f1\fcharset78 Osaka;}}\f1 \'93\'fa\'96\'7b\f0  caf\'8e})",
         "日本 café", false},
        {"Mac Cyrillic by code page", R"({\rtf1\mac\ansicpg10007 \'8f\'f0\'e8\'e2\'e5\'f2})", "Привет",
         false},
        {"Mac Cyrillic by font",
         R"({\rtf1\ansi{\fonttbl{\f1\fcharset89 Geneva CY;}}\f1 \'8c\'ee\'f1\'ea\'e2\'e0})", "Москва", false},
        {"Mac Greek, Central European, Chinese and Korean",
         R"({\rtf1\mac{\fonttbl{\f1\fcharset85 G;}{\f2\fcharset88 C;}{\f3\fcharset81 B;}{\f4\fcharset79 K;}})"
         R"(\f1\'a1\f2 \'84\f3 \'a4\'a4\f4 \'c7\'d1})",
         "ΓĄ中한", false},
        {"an unknown character set reads as the document's own",
         R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f1\fcharset84 Baghdad;}}\f1 \'c4a})", "Дa", true},
        {"an unknown code page of the document reads as Windows' western",
         R"({\rtf1\ansi\ansicpg10004 caf\'e9})", "café", true},
        {"plain letters in an unknown code page are not a guess", R"({\rtf1\ansi\ansicpg10004 cafe})", "cafe",
         false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const RichDocument document = ReadDocument(row.rtf);

        EXPECT_EQ(Words(document), row.words);
        EXPECT_EQ(document.losses.unknownCharacters, row.guessed);
        EXPECT_EQ(document.losses.Text().contains("character set"), row.guessed);
    }
}

QByteArray Nested(int depth, const QByteArray& inside) {
    return R"({\rtf1\ansi )" + QByteArray(depth, '{') + inside + QByteArray(depth, '}') + " after}";
}

TEST(ForeignText, NestingReadsAsDeepAsMemoryAllows) {
    for (const int depth : {2714, 200'000}) {
        SCOPED_TRACE(depth);
        const RichDocument document = ReadDocument(Nested(depth, R"(\b deep)"));

        EXPECT_EQ(Words(document), "deep after");
        EXPECT_EQ(document.body->find("deep").charFormat().fontWeight(), QFont::Bold);
        EXPECT_EQ(document.body->find("after").charFormat().fontWeight(), QFont::Normal);
    }
    // Nested stories, each of which is read into a draft of its own.
    QByteArray notes = "inner";
    for (int note = 0; note < 5000; ++note) {
        notes = R"({\footnote )" + notes + "}";
    }
    EXPECT_EQ(Words(ReadDocument(R"({\rtf1 text)" + notes + "}")), "text\ninner");

    EXPECT_THAT(ErrorText([] { (void)ReadDocument(Nested(1'100'000, "x")); }),
                HasText("too large to read: it would need more than 1 GB of memory"));
}

TEST(ForeignText, HiddenTextIsLeftOutAndTold) {
    const RichDocument document = ReadDocument(R"({\rtf1 shown {\v secret }text\par {\v\par}})");

    EXPECT_EQ(Words(document), "shown text");
    EXPECT_EQ(document.losses.Text(), "Hidden text was left out.");
    EXPECT_EQ(ReadDocument(R"({\rtf1 old {\deleted struck }rate})").losses.Text(), "");

    QMimeData clip;
    clip.setData("text/rtf", R"({\rtf1 a{\v b}c})");
    const RichDocument pasted;
    QTextCursor cursor(pasted.body.get());
    EXPECT_TRUE(Paste(cursor, clip).hiddenText);
    EXPECT_EQ(Words(pasted), "ac");
}

TEST(ForeignText, PastedWebPagesKeepTheirIndentsAndPageBreaks) {
    QMimeData clip;
    clip.setHtml(R"(<html><head><style>p.Deep { margin-left:1in; font-size:11pt }</style></head><body>
        <p style='margin-left:72.0pt;text-indent:-18.0pt'>hanging</p>
        <p style="margin-left:.5in">half an inch</p>
        <p style='margin-left:2.54cm;margin-right:10mm'>centimetres</p>
        <p class=Deep>styled</p>
        <p>before<span><br clear=all style='mso-special-character:line-break;page-break-before:always'></span>after</p>
        <p style='page-break-before:always'>own page</p>
        <p>Room 5in wide, 12pt</p></body></html>)");
    const RichDocument pasted;
    QTextCursor cursor(pasted.body.get());
    Paste(cursor, clip);
    const RichDocument saved = ReadDocument(WriteDocument(pasted));

    struct Paragraph {
        QString text;
        qreal left;
        qreal indent;
        qreal right;
        bool startsPage;
    };
    const Paragraph expected[] = {
        {"hanging", 96, -24, 0, false},      {"half an inch", 48, 0, 0, false},
        {"centimetres", 96, 0, 37.8, false}, {"styled", 96, 0, 0, false},
        {"before", 0, 0, 0, false},          {"after", 0, 0, 0, true},
        {"own page", 0, 0, 0, true},         {"Room 5in wide, 12pt", 0, 0, 0, false}};
    QTextBlock block = saved.body->begin();
    for (const Paragraph& paragraph : expected) {
        SCOPED_TRACE(paragraph.text.toStdString());
        ASSERT_TRUE(block.isValid());
        const QTextBlockFormat format = block.blockFormat();
        EXPECT_EQ(block.text().trimmed(), paragraph.text);
        EXPECT_NEAR(format.leftMargin(), paragraph.left, 0.5);
        EXPECT_NEAR(format.textIndent(), paragraph.indent, 0.5);
        EXPECT_NEAR(format.rightMargin(), paragraph.right, 0.5);
        EXPECT_EQ(format.pageBreakPolicy() == QTextFormat::PageBreak_AlwaysBefore, paragraph.startsPage);
        block = block.next();
    }
    EXPECT_EQ(saved.body->find("styled").charFormat().fontPointSize(), 11);
}

/// Little-endian numbers of 16 or 32 bits.
template <class Number>
void Append(QByteArray& bytes, std::initializer_list<qint64> values) {
    for (const qint64 value : values) {
        for (size_t byte = 0; byte < sizeof(Number); ++byte) {
            bytes.append(static_cast<char>((value >> (8 * byte)) & 0xFF));
        }
    }
}

constexpr qint64 kRed = 0x0000FF;
constexpr qint64 kBlue = 0xFF0000;

/// A metafile of a window 100 units square that paints its left half red and its right half blue.
QByteArray StandardMetafile() {
    QByteArray records;
    const auto record = [&](int function, std::initializer_list<qint64> parameters) {
        Append<quint32>(records, {static_cast<qint64>(3 + parameters.size())});
        Append<quint16>(records, {function});
        Append<quint16>(records, parameters);
    };
    record(0x020B, {0, 0});                    // window origin
    record(0x020C, {100, 100});                // window extent
    record(0x02FA, {5, 0, 0, 0, 0});           // an invisible pen
    record(0x012D, {0});                       // selected
    record(0x02FC, {0, kRed & 0xFFFF, 0, 0});  // a red brush
    record(0x012D, {1});                       // selected
    record(0x041B, {100, 50, 0, 0});           // rectangle: bottom, right, top, left
    record(0x02FC, {0, 0, kBlue >> 16, 0});    // a blue brush
    record(0x012D, {2});                       // selected
    record(0x041B, {100, 100, 0, 50});         // rectangle
    record(0x0000, {});                        // the end
    QByteArray header;
    const qint64 words = (18 + records.size()) / 2;
    Append<quint16>(header, {1, 9, 0x300, words & 0xFFFF, words >> 16, 3, 8, 0, 0});
    return header + records;
}

/// The same picture as an enhanced metafile, 100 pixels square.
QByteArray EnhancedMetafile() {
    QByteArray records;
    const auto record = [&](int type, std::initializer_list<qint64> parameters) {
        Append<quint32>(records, {type, static_cast<qint64>(8 + 4 * parameters.size())});
        Append<quint32>(records, parameters);
    };
    record(39, {1, 0, kRed, 0});    // brush 1, red
    record(37, {1});                // selected
    record(37, {0x80000008});       // the stock invisible pen, selected
    record(43, {0, 0, 50, 100});    // rectangle: left, top, right, bottom
    record(39, {2, 0, kBlue, 0});   // brush 2, blue
    record(37, {2});                // selected
    record(43, {50, 0, 100, 100});  // rectangle
    record(14, {0, 16, 20});        // the end
    QByteArray header;
    Append<quint32>(header,
                    {1, 88, 0, 0, 99, 99, 0, 0, 2646, 2646, 0x464D4520, 0x10000, 88 + records.size(), 9});
    Append<quint16>(header, {3, 0});
    Append<quint32>(header, {0, 0, 0, 1024, 768, 271, 203});
    return header + records;
}

/// The pictures of a text in their order.
std::vector<QTextImageFormat> Pictures(const QTextDocument& text) {
    std::vector<QTextImageFormat> pictures;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().isImageFormat()) {
                pictures.push_back(fragment.fragment().charFormat().toImageFormat());
            }
        }
    }
    return pictures;
}

TEST(ForeignText, MetafilePicturesAreDrawnAtTheirPlaceAndSize) {
    const QByteArray rtf =
        R"({\rtf1 before {\object\objemb{\*\objclass Excel.Sheet.8}{\*\objdata 0102}{\result )"
        R"({\pict\wmetafile8\picw2646\pich2646\picwgoal1500\pichgoal750 )" +
        StandardMetafile().toHex() + R"(}}} middle {\*\shppict{\pict\emfblip\picw5080\pich2540 )" +
        EnhancedMetafile().toHex() + R"(}}{\nonshppict{\pict\wmetafile8 0102}} after})";

    const RichDocument saved = ReadDocument(WriteDocument(ReadDocument(rtf)));

    EXPECT_EQ(Words(saved), "before   middle   after");
    const std::vector<QTextImageFormat> pictures = Pictures(*saved.body);
    ASSERT_EQ(pictures.size(), 2);
    // The second has no size to be shown at but its own, in hundredths of a millimetre.
    const QSizeF sizes[] = {{100, 50}, {192, 96}};
    for (size_t index = 0; index < pictures.size(); ++index) {
        SCOPED_TRACE(index == 0 ? "standard metafile" : "enhanced metafile");
        EXPECT_EQ(QSizeF(pictures[index].width(), pictures[index].height()), sizes[index]);
        const QImage image = QImage::fromData(PictureBytes(pictures[index]));
        ASSERT_FALSE(image.isNull());
        const int middle = image.height() / 2;
        EXPECT_EQ(image.pixelColor(image.width() / 4, middle), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(image.width() * 3 / 4, middle), QColor(Qt::blue));
    }
    EXPECT_EQ(ReadDocument(rtf).losses.unreadPictures, 0);
}

TEST(ForeignText, APictureThatCannotBeReadLeavesAFrameOfItsSizeAndIsCounted) {
    const RichDocument document = ReadDocument(
        R"({\rtf1 a{\pict\emfblip\picwgoal600\pichgoal300 0102030405}b{\pict\pngblip\picwgoal300\pichgoal300 0102}c})");

    EXPECT_EQ(document.losses.unreadPictures, 2);
    EXPECT_THAT(document.losses.Text(), HasText("2 pictures could not be read"));
    const std::vector<QTextImageFormat> pictures = Pictures(*document.body);
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(QSizeF(pictures[0].width(), pictures[0].height()), QSizeF(40, 20));
    const QImage frame = QImage::fromData(PictureBytes(pictures[0]));
    EXPECT_EQ(frame.pixelColor(0, 0), QColor(Qt::gray));
    EXPECT_EQ(frame.pixelColor(20, 10), QColor(Qt::white));
}

}  // namespace
}  // namespace zq
