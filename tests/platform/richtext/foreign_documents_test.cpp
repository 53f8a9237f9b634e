// Documents that other programs wrote, read as a new user would bring them: old word processors, other code
// pages, odd nesting, and what was left out of them told.

#include <QImage>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTextBlock>

#include "platform/os/error.h"
#include "platform/richtext/formats.h"
#include "platform/richtext/metafile.h"
#include "platform/richtext/rtf.h"
#include "support/metafiles.h"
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

/// A picture group of a drawn metafile, one of a metafile that cannot be read and one of a broken PNG.
QByteArray PicturesFromOutside() {
    return R"({\pict\wmetafile8\picw2646\pich2646\picwgoal1500\pichgoal750{\*\blipuid 0a1b}
)" + StandardMetafile().toHex() +
           "}";
}

TEST(ForeignText, APictureThatCameAsAMetafileOrCouldNotBeReadIsSavedAsItCame) {
    const QByteArray groups[] = {PicturesFromOutside(),
                                 R"({\pict\emfblip\picwgoal600\pichgoal300 0102030405})",
                                 R"({\pict\pngblip\picwgoal300\pichgoal300 0102})"};
    const RichDocument document =
        ReadRtf("{\\rtf1 a" + groups[0] + " b" + groups[1] + " c" + groups[2] + " d}");
    QTextCursor(document.body.get()).insertText("Edited ");

    const QByteArray saved = WriteRtf(document);

    for (const QByteArray& group : groups) {
        SCOPED_TRACE(group.left(30).toStdString());
        EXPECT_EQ(saved.count(group), 1);
    }
    const RichDocument again = ReadRtf(saved);
    EXPECT_EQ(PlainText(*again.body).trimmed(), "Edited a  b  c  d");
    EXPECT_EQ(again.losses.unreadPictures, 2);
    const QImage drawn = QImage::fromData(PictureBytes(Pictures(*again.body).at(0)));
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 4, drawn.height() / 2), QColor(Qt::red));
    EXPECT_EQ(WriteRtf(again), saved);

    // A picture shown at another size than it came at is no longer the one that came.
    QTextCursor picture(again.body.get());
    picture.setPosition(PlainText(*again.body).indexOf(u'a') + 1);
    picture.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    QTextImageFormat larger = picture.charFormat().toImageFormat();
    larger.setWidth(larger.width() * 2);
    picture.setCharFormat(larger);
    const QByteArray resized = WriteRtf(again);
    EXPECT_EQ(resized.count(groups[0]), 0);
    EXPECT_EQ(resized.count(groups[1]), 1);
    EXPECT_EQ(Pictures(*ReadRtf(resized).body).at(0).width(), 200);
}

TEST(ForeignText, AMetafileIsReadOnceForTheLifeOfTheProgram) {
    // Bytes after the end that no other test uses, so that no earlier reading is remembered.
    const QByteArray metafile =
        StandardMetafile() + QByteArray::number(QRandomGenerator::global()->generate());
    const QByteArray broken = "0102" + QByteArray::number(QRandomGenerator::global()->generate()).toHex();
    const auto rtf = [&](int widthInTwips) {
        return "{\\rtf1 {\\pict\\wmetafile8\\picwgoal" + QByteArray::number(widthInTwips) + "\\pichgoal750 " +
               metafile.toHex() + "}{\\pict\\emfblip " + broken + "}}";
    };
    const auto runsReading = [&](const QByteArray& text) {
        const int before = MetafileReaderRuns();
        const RichDocument document = ReadRtf(text);
        EXPECT_EQ(document.losses.unreadPictures, 1);
        return MetafileReaderRuns() - before;
    };

    EXPECT_EQ(runsReading(rtf(1500)), 2);
    EXPECT_EQ(runsReading(rtf(1500)), 0);
    EXPECT_EQ(runsReading(rtf(3000)), 1);  // drawn anew at its new size; the broken one stays known
    EXPECT_EQ(runsReading(rtf(1500)), 0);
}

TEST(ForeignText, AMetafileLargerThanAnyPictureIsRefusedUnread) {
    const auto rtf = [](qsizetype size) {
        QByteArray metafile = StandardMetafile();
        metafile.resize(size, '\0');
        return "{\\rtf1 {\\pict\\wmetafile8\\picwgoal1500\\pichgoal750\\bin" +
               QByteArray::number(metafile.size()) + " " + metafile + "}}";
    };
    const int before = MetafileReaderRuns();

    const RichDocument document = ReadRtf(rtf(kLargestMetafile + 1));

    EXPECT_EQ(MetafileReaderRuns(), before);
    EXPECT_EQ(document.losses.unreadPictures, 1);
    const QImage frame = QImage::fromData(PictureBytes(Pictures(*document.body).at(0)));
    EXPECT_EQ(frame.pixelColor(0, 0), QColor(Qt::gray));
    EXPECT_EQ(ReadRtf(rtf(kLargestMetafile)).losses.unreadPictures, 0);
}

}  // namespace
}  // namespace zq
