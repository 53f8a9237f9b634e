// Documents that other programs wrote, read as a new user would bring them: old word processors, other code
// pages, odd nesting, and what was left out of them told.

#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QUrl>

#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/richtext/formats.h"
#include "platform/richtext/metafile.h"
#include "platform/richtext/rtf.h"
#include "support/metafiles.h"
#include "support/testing.h"

namespace zq {
namespace {

// Blanks at either end are trimmed, so the expected texts need not account for a closing
// paragraph; blanks and line breaks inside still count.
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
    // The bytes tell which table was used. In the Mac Japanese rows two bytes make one character:
    // 93 FA is 日 and 96 7B is 本. The row by font then returns to \f0, where the single byte 8E
    // must be é again. In the row with the unknown character set, C4 is Д by the document's code
    // page 1251, and the `a` after it is a plain letter, since \' takes exactly two digits.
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
        // A guess needs a byte whose meaning depends on the code page: the last two rows name the
        // same unknown page, but the one with plain letters reports nothing.
        EXPECT_EQ(document.losses.unknownCharacters, row.guessed);
        EXPECT_EQ(document.losses.Text().contains("character set"), row.guessed);
    }
}

// Puts `inside` within `depth` groups and " after" behind the last of their closing braces, so
// what the innermost group sets must be undone by the time "after" is read.
QByteArray Nested(int depth, const QByteArray& inside) {
    return R"({\rtf1\ansi )" + QByteArray(depth, '{') + inside + QByteArray(depth, '}') + " after}";
}

TEST(ForeignText, NestingReadsAsDeepAsMemoryAllows) {
    for (const int depth : {2714, 200'000}) {
        SCOPED_TRACE(depth);
        const RichDocument document = ReadDocument(Nested(depth, R"(\b deep)"));

        EXPECT_EQ(Words(document), "deep after");
        // Bold is set in the innermost group alone. Finding "after" in normal weight shows that
        // the formatting was restored on the way out, not just that the braces were counted.
        EXPECT_EQ(document.body->find("deep").charFormat().fontWeight(), QFont::Bold);
        EXPECT_EQ(document.body->find("after").charFormat().fontWeight(), QFont::Normal);
    }
    // Nested stories, each of which is read into a draft of its own.
    QByteArray notes = "inner";
    // Each round wraps the text so far in one more footnote, so the notes sit inside one another
    // and "inner" is in the deepest. The notes around it hold no words and must leave no blank
    // lines between "text" and "inner".
    for (int note = 0; note < 5000; ++note) {
        notes = R"({\footnote )" + notes + "}";
    }
    EXPECT_EQ(Words(ReadDocument(R"({\rtf1 text)" + notes + "}")), "text\ninner");

    // The input is little more than 2 MB, 1,100,000 braces each way. It is refused for the memory
    // that its nesting would take, and by an error that the caller can catch.
    EXPECT_THAT(ErrorText([] { (void)ReadDocument(Nested(1'100'000, "x")); }),
                HasText("too large to read: it would need more than 1 GB of memory"));
}

TEST(ForeignText, HiddenTextIsLeftOutAndTold) {
    const RichDocument document = ReadDocument(R"({\rtf1 shown {\v secret }text\par {\v\par}})");

    EXPECT_EQ(Words(document), "shown text");
    EXPECT_EQ(document.losses.Text(), "Hidden text was left out.");

    QMimeData clip;
    clip.setData("text/rtf", R"({\rtf1 a{\v b}c})");
    const RichDocument pasted;
    QTextCursor cursor(pasted.body.get());
    // A paste reports its losses through the return value; the document pasted into was made empty
    // here and was not read from anything.
    EXPECT_TRUE(Paste(cursor, clip).hiddenText);
    EXPECT_EQ(Words(pasted), "ac");
}

TEST(ForeignText, TrackedChangesComeInAcceptedAndAreTold) {
    const QString told =
        "Tracked changes that nobody had accepted came in as accepted: the deleted text is "
        "left out, the inserted text kept as ordinary text.";
    // Deleted text and the place that text was moved from (\mvf) are left out, inserted text and
    // the place it was moved to (\mvt) are kept: in the third row "moved " stands twice in the
    // source and once in the result. The last row is both hidden and deleted, and still has to
    // count as a tracked change.
    const std::pair<const char*, QString> cases[] = {
        {R"({\rtf1 old {\deleted\revauthdel1 struck }rate})", "old rate"},
        {R"({\rtf1 old {\revised\revauth1 added }rate})", "old added rate"},
        {R"({\rtf1 {\mvf moved }old {\mvt moved }rate})", "old moved rate"},
        {R"({\rtf1 {\v\deleted gone}old rate})", "old rate"},
    };
    for (const auto& [rtf, words] : cases) {
        SCOPED_TRACE(rtf);
        const RichDocument document = ReadDocument(rtf);

        EXPECT_EQ(Words(document), words);
        EXPECT_TRUE(document.losses.trackedChanges);
        EXPECT_EQ(document.losses.Text().count(told), 1);
    }
    // A parameter of 0 switches the property off, so this group marks no change although the word
    // \revised stands in it.
    EXPECT_FALSE(ReadDocument(R"({\rtf1 old {\revised0 rate}})").losses.trackedChanges);

    QMimeData clip;
    clip.setData("text/rtf", R"({\rtf1 a{\deleted b}{\revised c}{\deleted d}})");
    const RichDocument pasted;
    QTextCursor cursor(pasted.body.get());
    // Three changes in one clip give the sentence once, and comparing the whole text shows that no
    // other loss is told with it.
    EXPECT_EQ(Paste(cursor, clip).Text(), told);
    EXPECT_EQ(Words(pasted), "ac");
}

TEST(ForeignText, RubyKeepsItsBaseTextAndTellsTheReadingLeftOut) {
    // The readings over 東京 and 大阪, as one writer puts them, with an empty result.
    const QByteArray rtf =
        R"({\rtf1\ansi\uc0 Offices in {\field{\*\fldinst { EQ \\* jc2 \\* "Font:MS Mincho" \\* hps10 )"
        R"(\\o\\ad(\\s\\up 9(\u12392\u12358\u12365\u12423\u12358),\u26481\u20140)}}{\fldrslt }})"
        R"( and {\field{\*\fldinst EQ \\o\\ad(\\s\\up 9(\u12362\u12362\u12373\u12363),\u22823\u38442)})"
        R"({\fldrslt}}.})";

    const RichDocument document = ReadDocument(rtf);

    EXPECT_EQ(Words(document), "Offices in 東京 and 大阪.");
    EXPECT_EQ(document.losses.Text(),
              "Readings set above the text (ruby) were left out; the text they belong to came in.");
    // A field that has a result shows it, and an equation of another kind is none of this.
    EXPECT_EQ(
        Words(ReadDocument(R"({\rtf1 {\field{\*\fldinst EQ \\o\\ad(\\s\\up 9(a),b)}{\fldrslt shown}}})")),
        "shown");
    EXPECT_EQ(ReadDocument(R"({\rtf1 x{\field{\*\fldinst EQ \\f(1,2)}{\fldrslt }}})").losses.Text(), "");
}

TEST(ForeignText, TheIdThatAWriterWrapsAFieldInIsNoText) {
    // A number counts as an id when a field follows it in the same group. The first id goes
    // together with its blank, so "5" and the field's "4" join to "54". The numbers before the
    // bold and italic groups have the same shape, even the same minus sign, but no field after
    // them, and must stay as text.
    const QByteArray rtf = R"({\rtf1 Rate {\b 5}{-1495809083 {\field{\*\fldinst DATE }{\fldrslt 4}}} of)"
                           R"( {1495809083 {\field{\*\fldinst DATE }{\fldrslt May}}} {2024 {\b year}})"
                           R"( at {1234567 {\b units}} and {-250000 {\i kWh}}})";

    EXPECT_EQ(Words(ReadDocument(rtf)), "Rate 54 of May 2024 year at 1234567 units and -250000 kWh");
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
    // The checks below look at the pasted text after it was saved and read again, so a margin or
    // page break that the paste understood but the writer dropped would fail as well.
    const RichDocument saved = ReadDocument(WriteDocument(pasted));

    struct Paragraph {
        QString text;
        qreal left;
        qreal indent;
        qreal right;
        bool startsPage;
    };
    // Lengths are in pixels, 96 to the inch: 72pt and 2.54cm are both 96, -18pt is -24, .5in is 48
    // and 10mm is 37.8. The break inside the span splits its paragraph in two, and "after" starts
    // the new page. The last row has measures in its words, which must come through unaltered.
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
        // RTF keeps lengths in whole twips, 15 to a pixel, so 37.8 cannot be expected back
        // exactly.
        EXPECT_NEAR(format.leftMargin(), paragraph.left, 0.5);
        EXPECT_NEAR(format.textIndent(), paragraph.indent, 0.5);
        EXPECT_NEAR(format.rightMargin(), paragraph.right, 0.5);
        EXPECT_EQ(format.pageBreakPolicy() == QTextFormat::PageBreak_AlwaysBefore, paragraph.startsPage);
        block = block.next();
    }
    // The size comes from the same class rule as the margin. It stays in points, where the margin
    // was turned into pixels.
    EXPECT_EQ(saved.body->find("styled").charFormat().fontPointSize(), 11);
}

/// The pictures of a text in their order.
std::vector<QTextImageFormat> Pictures(const QTextDocument& text) {
    // A fragment is a run of text in one format, so two equal pictures side by side would be found
    // as one. The documents given to this function have text between their pictures.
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
    // Both pictures come with something that must be passed over: the embedded object is shown by
    // the picture in its \result, not by its data, and \nonshppict repeats the second picture for
    // older readers, here with bytes that cannot be read. Taking up that copy would give a third
    // picture or a loss.
    const QByteArray rtf =
        R"({\rtf1 before {\object\objemb{\*\objclass Excel.Sheet.8}{\*\objdata 0102}{\result )"
        R"({\pict\wmetafile8\picw2646\pich2646\picwgoal1500\pichgoal750 )" +
        StandardMetafile().toHex() + R"(}}} middle {\*\shppict{\pict\emfblip\picw5080\pich2540 )" +
        EnhancedMetafile().toHex() + R"(}}{\nonshppict{\pict\wmetafile8 0102}} after})";

    const RichDocument saved = ReadDocument(WriteDocument(ReadDocument(rtf)));

    // A picture reads as one blank in the plain text. With the blank on either side of it that
    // makes the three between the words.
    EXPECT_EQ(Words(saved), "before   middle   after");
    const std::vector<QTextImageFormat> pictures = Pictures(*saved.body);
    ASSERT_EQ(pictures.size(), 2);
    // The second has no size to be shown at but its own, in hundredths of a millimetre.
    const QSizeF sizes[] = {{100, 50}, {192, 96}};
    for (size_t index = 0; index < pictures.size(); ++index) {
        SCOPED_TRACE(index == 0 ? "standard metafile" : "enhanced metafile");
        // The first size comes from the goal in twips, 1500 / 15 = 100 and 750 / 15 = 50. The
        // second comes from 5080 and 2540 hundredths of a millimetre, which are 2 inches and 1
        // inch, so 192 by 96.
        EXPECT_EQ(QSizeF(pictures[index].width(), pictures[index].height()), sizes[index]);
        const QImage image = QImage::fromData(PictureBytes(pictures[index]));
        ASSERT_FALSE(image.isNull());
        const int middle = image.height() / 2;
        // Samples the middle of each half, well away from the edges and from the line where the
        // colours meet, so that smoothing does not change the result. A picture drawn mirrored,
        // shifted or at the wrong scale would show another colour.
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
    // 600 and 300 twips are 40 and 20 pixels: the frame takes its size from the picture's
    // keywords, as the bytes give none. The two pixels below are its grey border and its white
    // middle.
    EXPECT_EQ(QSizeF(pictures[0].width(), pictures[0].height()), QSizeF(40, 20));
    const QImage frame = QImage::fromData(PictureBytes(pictures[0]));
    EXPECT_EQ(frame.pixelColor(0, 0), QColor(Qt::gray));
    EXPECT_EQ(frame.pixelColor(20, 10), QColor(Qt::white));
}

/// A picture group of a drawn metafile, one of a metafile that cannot be read and one of a broken PNG.
QByteArray PicturesFromOutside() {
    // The \blipuid group and the line break before the hex belong to the bytes that the saved text
    // is searched for. Writing the picture's properties anew, or wrapping the hex differently,
    // would no longer match.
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
    // A new cursor stands at the start of the text, so the words go before the "a". The pictures
    // must then keep their groups in a text that differs from the one that was read.
    QTextCursor(document.body.get()).insertText("Edited ");

    const QByteArray saved = WriteRtf(document);

    for (const QByteArray& group : groups) {
        SCOPED_TRACE(group.left(30).toStdString());
        EXPECT_EQ(saved.count(group), 1);
    }
    const RichDocument again = ReadRtf(saved);
    EXPECT_EQ(PlainText(*again.body).trimmed(), "Edited a  b  c  d");
    // The frames are saved as the groups they stood for, so the second reading meets the same two
    // unreadable pictures again and counts them, instead of finding two good pictures of a frame.
    EXPECT_EQ(again.losses.unreadPictures, 2);
    const QImage drawn = QImage::fromData(PictureBytes(Pictures(*again.body).at(0)));
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 4, drawn.height() / 2), QColor(Qt::red));
    // Reading and writing once more changes nothing, so repeated saving does not wear the pictures
    // down.
    EXPECT_EQ(WriteRtf(again), saved);

    // A picture shown at another size than it came at is no longer the one that came.
    QTextCursor picture(again.body.get());
    // "Edited " has no "a", so the first one found is the letter before the first picture. The
    // position after it is where the picture stands, and moving on by one character selects just
    // that.
    picture.setPosition(PlainText(*again.body).indexOf(u'a') + 1);
    picture.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    QTextImageFormat larger = picture.charFormat().toImageFormat();
    larger.setWidth(larger.width() * 2);
    picture.setCharFormat(larger);
    const QByteArray resized = WriteRtf(again);
    // The drawn picture went from 100 to 200 pixels wide, so its old group, which states 1500
    // twips, must not be written. The picture that was not touched keeps its group.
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
        // The width is the one thing that differs between calls. The height and the bytes of both
        // pictures stay the same, so further runs of the reader can come from the new size alone.
        return "{\\rtf1 {\\pict\\wmetafile8\\picwgoal" + QByteArray::number(widthInTwips) + "\\pichgoal750 " +
               metafile.toHex() + "}{\\pict\\emfblip " + broken + "}}";
    };
    // The counter covers the whole process, other tests included, so the difference across one
    // reading is what counts.
    const auto runsReading = [&](const QByteArray& text) {
        const int before = MetafileReaderRuns();
        const RichDocument document = ReadRtf(text);
        EXPECT_EQ(document.losses.unreadPictures, 1);
        return MetafileReaderRuns() - before;
    };

    // One run for each of the two pictures. The second reading needs none, which shows that a
    // failure is remembered as well as a drawing.
    EXPECT_EQ(runsReading(rtf(1500)), 2);
    EXPECT_EQ(runsReading(rtf(1500)), 0);
    EXPECT_EQ(runsReading(rtf(3000)), 1);  // drawn anew at its new size; the broken one stays known
    // The drawing at the first size is still remembered after the one at 3000 twips was made; the
    // new size did not displace it.
    EXPECT_EQ(runsReading(rtf(1500)), 0);
}

TEST(ForeignText, AMetafileLargerThanAnyPictureIsRefusedUnread) {
    const auto rtf = [](qsizetype size) {
        QByteArray metafile = StandardMetafile();
        // Pads the metafile with zero bytes behind its end, which does not stop it from being
        // read, so `size` alone decides between the two calls. \bin takes a count of raw bytes,
        // which spares the doubling that hex would bring.
        metafile.resize(size, '\0');
        return "{\\rtf1 {\\pict\\wmetafile8\\picwgoal1500\\pichgoal750\\bin" +
               QByteArray::number(metafile.size()) + " " + metafile + "}}";
    };
    const int before = MetafileReaderRuns();

    const RichDocument document = ReadRtf(rtf(kLargestMetafile + 1));

    // An unchanged counter shows that the size was checked before the reader was started, not that
    // the reader ran and failed.
    EXPECT_EQ(MetafileReaderRuns(), before);
    EXPECT_EQ(document.losses.unreadPictures, 1);
    const QImage frame = QImage::fromData(PictureBytes(Pictures(*document.body).at(0)));
    EXPECT_EQ(frame.pixelColor(0, 0), QColor(Qt::gray));
    // The limit itself is allowed: exactly kLargestMetafile bytes are read, one more is refused.
    EXPECT_EQ(ReadRtf(rtf(kLargestMetafile)).losses.unreadPictures, 0);
}

TEST(ForeignText, APictureWhoseBytesSitInAGroupOfItsOwnIsRead) {
    QByteArray png;
    QBuffer buffer(&png);
    QImage red(4, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The buffer was not opened: QImage::save writes through QImageWriter, which opens a closed
    // device itself.
    red.save(&buffer, "png");
    // The blank after the number ends the keyword and is not among the counted bytes. The bytes
    // that follow are raw, so a brace among them must not be taken for the start or end of a
    // group.
    const QByteArray bin = "\\bin" + QByteArray::number(png.size()) + " " + png;
    // The bytes sit one group down, two groups down, and behind a \blipuid group whose own hex
    // digits must not be taken for the start of the picture.
    const QByteArray groups[] = {"{" + bin + "}", "{{" + bin + "}}", "{\\*\\blipuid 0a1b}{" + bin + "}"};
    for (const QByteArray& group : groups) {
        SCOPED_TRACE(group.left(16).toStdString());
        const RichDocument document =
            ReadDocument(R"({\rtf1 a{\pict\pngblip\picwgoal60\pichgoal30 )" + group + "}b}");

        EXPECT_EQ(document.losses.unreadPictures, 0);
        const std::vector<QTextImageFormat> pictures = Pictures(*document.body);
        ASSERT_EQ(pictures.size(), 1);
        EXPECT_EQ(QImage::fromData(PictureBytes(pictures[0])).pixelColor(1, 1), QColor(Qt::red));
        EXPECT_EQ(Words(ReadDocument(WriteDocument(document))), "a b");
    }
}

TEST(ForeignText, PastedPicturesComeFromTheirFilesOrLeaveAFrameThatIsTold) {
    const ScratchFolder folder;
    QImage red(4, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder.Path("red.png")));
    WriteFile(folder.Path("words.png"), "no picture");
    const QString page = "<p>a<img src=\"" + QUrl::fromLocalFile(folder.Path("red.png")).toString() +
                         "\" width=40 height=20>b<img src=\"blob:https://docs.example/1f2e\" width=60 "
                         "height=30>c<img src='" +
                         QUrl::fromLocalFile(folder.Path("words.png")).toString() +
                         "'>d<img src=\"file:///nowhere/gone.png\" width=10 height=10></p>";
    QMimeData clip;
    clip.setHtml(page);
    const RichDocument pasted;
    QTextCursor cursor(pasted.body.get());

    const ReadingLosses losses = Paste(cursor, clip);

    // The first picture is read from its file. The blob address leads to nothing that can be read
    // here, words.png holds text, and gone.png does not exist.
    EXPECT_EQ(losses.unreadPictures, 3);
    EXPECT_EQ(losses.Text(),
              "3 pictures could not be read; empty frames of their size stand in their place.");
    const RichDocument saved = ReadDocument(WriteDocument(pasted));
    const std::vector<QTextImageFormat> pictures = Pictures(*saved.body);
    ASSERT_EQ(pictures.size(), 4);
    // Stated sizes are kept, for the frames too: the 4 by 2 picture is shown at 40 by 20. The
    // third picture has neither a stated size nor a readable one, and its frame gets 96 by 96.
    const QSizeF sizes[] = {{40, 20}, {60, 30}, {96, 96}, {10, 10}};
    for (size_t index = 0; index < pictures.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(QSizeF(pictures[index].width(), pictures[index].height()), sizes[index]);
        const QImage image = QImage::fromData(PictureBytes(pictures[index]));
        EXPECT_EQ(image.pixelColor(0, 0), index == 0 ? QColor(Qt::red) : QColor(Qt::gray));
    }
    EXPECT_EQ(ReadDocument(page.toUtf8()).losses.unreadPictures, 3);
}

TEST(ForeignText, APastedPageReadsNoFileOfTheDiskButOrdinaryPicturesOfBoundedSize) {
    const ScratchFolder folder;
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.Path("pipe")).constData(), 0600), 0);
    QFile large(folder.Path("large.png"));
    // One byte more than 32 MB, 33554433 in all. The page names it through a link, so the size
    // that matters is that of the file the link leads to.
    ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize((32 << 20) + 1));
    large.close();
    ASSERT_TRUE(QFile::link(folder.Path("large.png"), folder.Path("link.png")));
    WriteFile(folder.Path("secret.txt"), "account 4711 password");
    const QString names[] = {"pipe", "link.png", "secret.txt", "."};
    // The style sheet is the pipe as well, so following the link in the head would stall the paste
    // just as the picture would. It does not add to the count of pictures below.
    QString page = "<html><head><link rel=stylesheet href=\"" +
                   QUrl::fromLocalFile(folder.Path("pipe")).toString() + "\"></head><body><p>Rates";
    for (const QString& name : names) {
        page += "<img src=\"" + QUrl::fromLocalFile(folder.Path(name)).toString() + "\" width=8 height=8>";
    }
    page += "<img src=\"file:///dev/zero\" width=8 height=8></p></body></html>";
    QMimeData clip;
    clip.setHtml(page);
    const RichDocument pasted;
    QTextCursor cursor(pasted.body.get());

    // A pipe nobody writes to would stall the reader for good, a device would flood it.
    EXPECT_EQ(Paste(cursor, clip).unreadPictures, 5);
    // Four names and the device make five. The same page is read as a document too, where the same
    // bounds have to hold.
    EXPECT_EQ(ReadDocument(page.toUtf8()).losses.unreadPictures, 5);
    const QByteArray saved = WriteDocument(pasted);
    EXPECT_FALSE(saved.contains("4711")) << "the text of a file that is no picture must not come in";
    EXPECT_EQ(Words(ReadDocument(saved)), "Rates");

    // One picture named often is read only so far as the copies it makes stay within a bound.
    QBuffer big;
    big.open(QIODevice::WriteOnly);
    QImage red(4, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(&big, "png"));
    // A whole PNG with 24 MB of zeros behind it still decodes, and the file alone is below the 32
    // MB that the first part of the test goes beyond. Three uses come to 72 MB and one of them is
    // refused, so it is the sum that is bounded, not just the single file.
    WriteFile(folder.Path("big.png"), big.data() + QByteArray(24 << 20, '\0'));
    const QString source = QUrl::fromLocalFile(folder.Path("big.png")).toString();
    clip.setHtml("<p>a<img src='" + source + "'>b<img src='" + source + "'>c<img src='" + source + "'></p>");
    const RichDocument often;
    QTextCursor end(often.body.get());
    EXPECT_EQ(Paste(end, clip).unreadPictures, 1);
}

TEST(ForeignText, ADrawingThatNamesAPictureOnTheDiskLeavesAFrame) {
    const ScratchFolder folder;
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder.Path("red.png")));
    const QByteArray drawing =
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'"
        " width='4' height='4'><image width='4' height='4' xlink:href='" +
        QFile::encodeName(folder.Path("red.png")) + "'/></svg>";
    // The drawing goes in under the keyword for a PNG, so the RTF path is tested with SVG bytes
    // that the group does not announce, while the web page below names their type.
    const QByteArray rtf = R"({\rtf1 a{\pict\pngblip\picwgoal60\pichgoal60 )" + drawing.toHex() + "}b}";
    QMimeData clip;
    clip.setHtml("<p>a<img src=\"data:image/svg+xml;base64," + drawing.toBase64() +
                 "\" width=4 height=4>b</p>");
    const RichDocument pasted;
    QTextCursor cursor(pasted.body.get());

    EXPECT_EQ(Paste(cursor, clip).unreadPictures, 1);
    const RichDocument read = ReadDocument(rtf);
    EXPECT_EQ(read.losses.unreadPictures, 1);
    for (const RichDocument* document : {&read, &pasted}) {
        const std::vector<QTextImageFormat> pictures = Pictures(*document->body);
        ASSERT_EQ(pictures.size(), 1);
        // Grey is the border of a frame. Red would mean that the file on the disk had been read
        // into the drawing, and any other colour that the drawing was shown without it.
        EXPECT_EQ(QImage::fromData(PictureBytes(pictures[0])).pixelColor(0, 0), QColor(Qt::gray));
    }
}

TEST(ForeignText, WordsStyleSheetInsideACommentIsReadAndAHangingIndentKeepsItsHalvesEqual) {
    // The rules stand inside an HTML comment, as Word writes them, among @font-face and @page
    // rules that are not about paragraphs. The 1in margins of @page must not reach the text, which
    // the margin of "Plain" shows.
    const QByteArray page = R"(<html><head><style><!--
 /* Font Definitions */
 @font-face {font-family:Calibri; panose-1:2 15 5 2 2 2 4 3 2 4;}
p.MsoNormal, li.MsoNormal {margin:0in; font-size:11.0pt; font-family:"Calibri",sans-serif;}
p.Hanging {margin-top:0in; margin-right:0in; margin-bottom:0in; margin-left:10.8pt; text-indent:-10.8pt;
  color:#C00000;}
@page WordSection1 {size:8.5in 11.0in; margin:1.0in 1.0in 1.0in 1.0in;}
div.WordSection1 {page:WordSection1;}
--></style></head><body><div class=WordSection1>
<p class=Hanging>1.&nbsp;Rates</p>
<p class=MsoNormal style='margin:0in 7.2pt 0in 21.6pt;text-indent:-21.6pt'>2.&nbsp;Terms</p>
<p class=MsoNormal>Plain</p></div></body></html>)";

    const RichDocument document = ReadDocument(page);
    const QByteArray rtf = WriteDocument(document);

    EXPECT_EQ(document.body->find("Rates").charFormat().foreground().color(), QColor(0xC0, 0, 0));
    // 10.8pt is 14.4 pixels and 216 twips. Rounded to 14 pixels it would be saved as 210 twips,
    // and if the margin and the indent were rounded differently, the first line would no longer
    // start at the edge.
    EXPECT_DOUBLE_EQ(document.body->find("Rates").block().blockFormat().leftMargin(), 14.4);
    EXPECT_THAT(QString(rtf), HasText("\\li216\\fi-216"));
    // The four values of the margin run top, right, bottom, left, so 7.2pt is the right margin,
    // 144 twips, and 21.6pt the left, 432 twips. They stand on the paragraph itself and win over
    // the 0in of its class.
    EXPECT_THAT(QString(rtf), HasText("\\li432\\ri144\\fi-432"));
    EXPECT_EQ(document.body->find("Plain").block().blockFormat().leftMargin(), 0);
    EXPECT_EQ(document.body->find("Plain").charFormat().fontPointSize(), 11);
}

}  // namespace
}  // namespace zq
